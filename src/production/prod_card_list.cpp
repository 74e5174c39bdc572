#include "production/prod_card_list.h"

#include "core/ui/vertical_scroll.h"

#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 10;
constexpr int kBottomMargin = 16;

// The list's canvas. It has no layout: a layout would lay out and show every card, hundreds of them, on
// each keystroke. A card that changes its size (a body built, a node opened) asks for a new placing here.
class CardCanvas : public QWidget
{
public:
    explicit CardCanvas(std::function<void()> place) : m_place(std::move(place)) {}

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            m_place();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (event->size().width() != event->oldSize().width())
            m_place();
    }

private:
    std::function<void()> m_place;
};

} // namespace

bool ProdLazyCard::event(QEvent *event)
{
    // Every new widget asks to be polished as soon as the event loop runs. A card that only stands in is
    // polished when it is first shown instead: a long list makes thousands of cards that are never shown.
    if (event->type() == QEvent::PolishRequest && placeholderHeight(std::max(width(), 1)) >= 0)
        return true;
    return QWidget::event(event);
}

ProdCardList::ProdCardList(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = verticalScroll(this);
    // A card whose table needs more room than the window has scrolls across rather than cut its columns.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list = new CardCanvas([this] { materializeVisible(); });
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_placing) // the placing moved it itself and places by that value
            materializeVisible();
    });
}

void ProdCardList::setCards(const QList<ProdLazyCard *> &cards, QWidget *emptyHint)
{
    QScrollBar *scrollBar = m_scroll->verticalScrollBar();
    const int scrollTop = scrollBar->value();
    const QSet<ProdLazyCard *> next(cards.cbegin(), cards.cend());
    for (ProdLazyCard *card : cards)
        if (m_kept.value(card->reuseKey()) == card)
            m_kept.remove(card->reuseKey());
    for (ProdLazyCard *card : std::as_const(m_cards)) {
        if (next.contains(card))
            continue;
        card->hide();
        if (!card->reuseKey().isEmpty() && !m_kept.contains(card->reuseKey())) {
            m_kept.insert(card->reuseKey(), card);
            continue;
        }
        // Out of the list at once (the tapped heading may be among them): freed once its event ends.
        card->setParent(nullptr);
        card->deleteLater();
    }
    if (m_hintHost) {
        m_hintHost->setParent(nullptr);
        m_hintHost->deleteLater();
        m_hintHost = nullptr;
    }
    m_cards = cards;
    m_leastWidth = 0;
    m_list->setMinimumWidth(0);
    m_tops.clear();
    m_heights.clear();
    if (cards.isEmpty() && emptyHint) {
        m_hintHost = new QWidget(m_list);
        auto *column = new QVBoxLayout(m_hintHost);
        column->setContentsMargins(0, 0, 0, kBottomMargin);
        column->addStretch(1);
        column->addWidget(emptyHint, 0, Qt::AlignCenter);
        column->addStretch(2);
        m_hintHost->show();
    } else {
        delete emptyHint;
    }
    materializeVisible();
    // The list keeps its place: a reload or a mark must not throw the reader back to the top.
    scrollBar->setValue(scrollTop);
    QTimer::singleShot(0, this, [self = QPointer(this), scrollTop] {
        if (!self)
            return;
        self->m_scroll->verticalScrollBar()->setValue(scrollTop);
        self->materializeVisible();
    });
}

ProdCardList::~ProdCardList()
{
    // The cards never brought near the view are nobody's children.
    for (ProdLazyCard *card : std::as_const(m_cards))
        if (card->parentWidget() != m_list)
            delete card;
    for (ProdLazyCard *card : std::as_const(m_kept))
        if (card->parentWidget() != m_list)
            delete card;
}

void ProdCardList::adopt(ProdLazyCard *card)
{
    // A card put on a shown list stays hidden until it is placed near the view.
    if (card->parentWidget() != m_list)
        card->setParent(m_list);
}

ProdLazyCard *ProdCardList::reusable(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    for (ProdLazyCard *card : m_cards)
        if (card->reuseKey() == key)
            return card;
    return m_kept.value(key);
}

void ProdCardList::dropKept()
{
    for (ProdLazyCard *card : std::as_const(m_kept)) {
        card->setParent(nullptr);
        card->deleteLater();
    }
    m_kept.clear();
}

int ProdCardList::heightOf(ProdLazyCard *card, int width) const
{
    const int placeholder = card->placeholderHeight(width);
    if (placeholder >= 0)
        return placeholder;
    const int height = card->hasHeightForWidth() ? card->heightForWidth(width) : -1;
    return height >= 0 ? height : card->sizeHint().height();
}

void ProdCardList::measure(int width, QList<int> *tops, QList<int> *heights) const
{
    tops->resize(m_cards.size());
    heights->resize(m_cards.size());
    int y = 0;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        (*tops)[i] = y;
        (*heights)[i] = heightOf(m_cards[i], width);
        y += (*heights)[i] + kSpacing;
    }
}

void ProdCardList::materializeVisible()
{
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    const QScopedValueRollback placing(m_placing, true);
    QWidget *viewport = m_scroll->viewport();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Another pass when placing changed the width (the scroll bar came or went).
    for (int round = 0; round < 3; ++round) {
        m_placeAgain = false;
        const int width = std::max({viewport->width(), m_leastWidth, 1});
        // Right after a rebuild the view may not have its final height yet: at least a screenful is near.
        const int view = std::max(viewport->height(), 600);
        // The card at the top of the view stays put when the cards above it are built or change size.
        int anchor = -1;
        int offset = 0;
        for (qsizetype i = 0; i < m_tops.size() && i < m_cards.size(); ++i)
            if (m_tops[i] + m_heights[i] > bar->value()) {
                anchor = int(i);
                offset = bar->value() - m_tops[i];
                break;
            }
        QList<int> tops;
        QList<int> heights;
        int top = bar->value();
        // A card built may come out taller or shorter than it stood in: measure again until the cards near
        // the view are all built.
        const auto remeasure = [&] {
            measure(width, &tops, &heights);
            if (anchor >= 0)
                top = std::max(0, tops[anchor] + offset);
        };
        bool built = true;
        for (int pass = 0; built && pass < 4; ++pass) {
            remeasure();
            built = false;
            for (qsizetype i = 0; i < m_cards.size() && tops[i] <= top + 2 * view; ++i) {
                ProdLazyCard *card = m_cards[i];
                if (!card->bodyPending() || tops[i] + heights[i] < top - view)
                    continue;
                // Built while hidden, its parts show with it at once (added to a shown card they would
                // show only after the event loop, and measure as absent until then).
                adopt(card);
                const bool shown = card->isVisible();
                if (shown)
                    card->hide();
                card->ensureBody();
                if (shown)
                    card->show();
                built = true;
            }
        }
        // Cards the view has left far behind or not reached drop what they built: a long list scrolled
        // through would otherwise end up with every card built.
        for (qsizetype i = 0; i < m_cards.size(); ++i) {
            ProdLazyCard *card = m_cards[i];
            if ((tops[i] <= top + 4 * view && tops[i] + heights[i] >= top - 3 * view) ||
                card->placeholderHeight(width) >= 0)
                continue;
            ProdLazyCard *fresh = card->freshStandIn();
            if (!fresh)
                continue;
            fresh->setReuseKey(card->reuseKey());
            m_cards[i] = fresh;
            card->hide();
            card->setParent(nullptr);
            card->deleteLater();
            built = true;
        }
        if (built)
            remeasure();
        const int total = m_cards.isEmpty() ? 0 : tops.last() + heights.last() + kBottomMargin;
        m_list->setMinimumHeight(total);
        const QSize size(width, std::max(total, viewport->height()));
        if (m_list->size() != size)
            m_list->resize(size);
        if (anchor >= 0 && bar->value() != top)
            bar->setValue(top);
        top = bar->value();
        for (qsizetype i = 0; i < m_cards.size(); ++i) {
            ProdLazyCard *card = m_cards[i];
            if (tops[i] <= top + 2 * view && tops[i] + heights[i] >= top - view) {
                adopt(card);
                const QRect place(0, tops[i], width, heights[i]);
                if (card->geometry() != place)
                    card->setGeometry(place);
                if (card->isHidden())
                    card->show();
            } else if (!card->isHidden()) {
                card->hide();
            }
        }
        if (m_hintHost)
            m_hintHost->setGeometry(0, 0, viewport->width(), viewport->height());
        // The cards are as wide as the widest built one needs (its table's columns whole).
        int least = 0;
        for (ProdLazyCard *card : std::as_const(m_cards))
            if (!card->isHidden() && !card->bodyPending())
                least = std::max(least, card->minimumSizeHint().width());
        if (least > m_leastWidth) {
            m_leastWidth = least;
            m_list->setMinimumWidth(least);
            m_placeAgain = true;
        }
        m_tops = tops;
        m_heights = heights;
        if (!m_placeAgain)
            break;
    }
}

void ProdCardList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    materializeVisible();
}

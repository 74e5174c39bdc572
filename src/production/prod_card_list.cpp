#include "production/prod_card_list.h"

#include "core/ui/vertical_scroll.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

ProdCardList::ProdCardList(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = verticalScroll(this);
    m_list = new QWidget;
    m_layout = new QVBoxLayout(m_list);
    m_layout->setContentsMargins(0, 0, 0, 16);
    m_layout->setSpacing(10);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ProdCardList::materializeVisible);
}

void ProdCardList::setCards(const QList<ProdLazyCard *> &cards, QWidget *emptyHint)
{
    QScrollBar *scrollBar = m_scroll->verticalScrollBar();
    const int scrollTop = scrollBar->value();
    // Showing a card lays its parent out again at once: with the layout on, every card shown would lay out
    // every card before it. Off while the cards change, then once. (Painting waits for the event loop
    // anyway; switching updates off and on would walk every kept card twice.)
    m_layout->setEnabled(false);
    const QSet<ProdLazyCard *> next(cards.cbegin(), cards.cend());
    for (ProdLazyCard *card : cards)
        if (m_kept.value(card->reuseKey()) == card)
            m_kept.remove(card->reuseKey());
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        QWidget *widget = item->widget();
        auto *card = qobject_cast<ProdLazyCard *>(widget);
        delete item;
        if (!widget || (card && next.contains(card)))
            continue;
        widget->hide();
        if (card && !card->reuseKey().isEmpty() && !m_kept.contains(card->reuseKey())) {
            m_kept.insert(card->reuseKey(), card);
            continue;
        }
        // Out of the list at once (the tapped heading may be among them): freed once its event ends.
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    m_cards = cards;
    if (cards.isEmpty()) {
        m_layout->addStretch(1);
        if (emptyHint)
            m_layout->addWidget(emptyHint, 0, Qt::AlignCenter);
        m_layout->addStretch(2);
    } else {
        delete emptyHint;
        for (ProdLazyCard *card : cards) {
            m_layout->addWidget(card);
            card->show();
        }
        m_layout->addStretch(1);
    }
    m_layout->setEnabled(true);
    m_layout->invalidate();
    materializeVisible();
    // The list keeps its place: a reload or a mark must not throw the reader back to the top.
    QCoreApplication::sendPostedEvents(m_list, QEvent::LayoutRequest);
    scrollBar->setValue(scrollTop);
    QTimer::singleShot(0, this, [self = QPointer(this), scrollTop] {
        if (!self)
            return;
        self->m_scroll->verticalScrollBar()->setValue(scrollTop);
        self->materializeVisible();
    });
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

void ProdCardList::materializeVisible()
{
    // The cards are placed by their size hints rather than their geometry: right after a rebuild the list
    // has not been laid out at its new height yet, and every card would seem to be in view. Cards without a
    // body are short, so building one can push the others out of reach: one pass in order settles it.
    const int top = m_scroll->verticalScrollBar()->value();
    const int height = std::max(m_scroll->viewport()->height(), 600);
    const int from = top - height;
    const int to = top + 2 * height;
    int y = m_layout->contentsMargins().top();
    for (ProdLazyCard *card : std::as_const(m_cards)) {
        if (y > to)
            return;
        if (card->bodyPending() && y + card->sizeHint().height() >= from)
            card->ensureBody();
        y += card->sizeHint().height() + m_layout->spacing();
    }
}

void ProdCardList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    materializeVisible();
}

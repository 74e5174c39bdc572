#include "procurement/task_card_list.h"

#include "core/ui/theme.h"
#include "procurement/task_card.h"
#include "procurement/task_list_filter.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The height of a row never built yet: most cards carry the money block. Reading each task to guess better
// would cost a pass over the whole list on every keystroke of the search.
constexpr int kEstimatedHeight = 190;

} // namespace

TaskCardList::TaskCardList(TaskListFilter *filter, Factory factory, QWidget *parent)
    : QAbstractScrollArea(parent), m_filter(filter), m_factory(std::move(factory)),
      m_empty(new QLabel(viewport()))
{
    setObjectName(u"taskCardList"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    m_empty->setObjectName(u"emptyText"_s);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setFont(Theme::bodyFont(13));
    m_empty->setStyleSheet(u"color:%1;background:transparent;"_s.arg(Theme::css(Theme::kTextSecondary)));
    m_empty->hide();
    connect(filter, &QAbstractItemModel::modelReset, this, &TaskCardList::reset);
    connect(filter, &QAbstractItemModel::layoutChanged, this, &TaskCardList::reset);
    // A refilter removes and inserts rows range by range: the list is laid out once for the whole burst.
    const auto later = [this] {
        if (std::exchange(m_pending, true))
            return;
        QMetaObject::invokeMethod(this, &TaskCardList::sync, Qt::QueuedConnection);
    };
    connect(filter, &QAbstractItemModel::rowsInserted, this, later);
    connect(filter, &QAbstractItemModel::rowsRemoved, this, later);
    connect(filter, &QAbstractItemModel::dataChanged, this, later);
    reset();
}

void TaskCardList::setEmptyText(const QString &text)
{
    m_empty->setText(text);
}

QString TaskCardList::emptyText() const
{
    return m_empty->isVisibleTo(this) ? m_empty->text() : QString();
}

int TaskCardList::count() const
{
    return m_filter->rowCount();
}

QList<TaskCard *> TaskCardList::cards() const
{
    QList<int> rows = m_cards.keys();
    std::sort(rows.begin(), rows.end());
    QList<TaskCard *> ordered;
    for (int row : rows) {
        QWidget *widget = m_cards.value(row);
        auto *card = qobject_cast<TaskCard *>(widget);
        ordered.append(card ? card : widget->findChild<TaskCard *>());
    }
    return ordered;
}

void TaskCardList::rebuild()
{
    qDeleteAll(m_cards);
    m_cards.clear();
    relayout();
}

void TaskCardList::sync()
{
    if (m_pending)
        reset();
}

void TaskCardList::reset()
{
    m_pending = false;
    qDeleteAll(m_cards);
    m_cards.clear();
    // A reload after an action (an arrival entered, documents saved) must not move the list under the
    // person: the task at the top of the view keeps its place when it is still listed, and the heights
    // known so far stand in for the estimate until each card is measured again.
    QScrollBar *bar = verticalScrollBar();
    const int top = bar->value();
    const int anchorRow = m_ids.isEmpty() ? -1 : rowAt(top);
    const qint64 anchorId = anchorRow >= 0 && anchorRow < m_ids.size() ? m_ids.at(anchorRow) : 0;
    const int anchorShift = anchorRow >= 0 ? top - m_offsets.at(anchorRow) : 0;
    QHash<qint64, int> known;
    for (qsizetype row = 0; row < m_ids.size(); ++row)
        known.insert(m_ids.at(row), m_heights.at(row));
    const int rows = count();
    m_ids.resize(rows);
    m_heights.resize(rows);
    int newAnchor = -1;
    for (int row = 0; row < rows; ++row) {
        m_ids[row] = m_filter->taskAt(row).id;
        m_heights[row] = known.value(m_ids.at(row), kEstimatedHeight);
        if (top > 0 && m_ids.at(row) == anchorId && newAnchor < 0)
            newAnchor = row;
    }
    m_measured.fill(false, rows);
    recomputeOffsets();
    if (newAnchor >= 0) {
        bar->setRange(0, std::max(0, m_offsets.last() - viewport()->height()));
        bar->setValue(m_offsets.at(newAnchor) + anchorShift);
    }
    relayout();
}

void TaskCardList::recomputeOffsets()
{
    m_offsets.resize(m_heights.size() + 1);
    int top = 0;
    for (qsizetype row = 0; row < m_heights.size(); ++row) {
        m_offsets[row] = top;
        top += m_heights.at(row) + kSpacing;
    }
    m_offsets[m_heights.size()] = std::max(0, top - kSpacing);
}

int TaskCardList::rowAt(int y) const
{
    // The last row whose top is at or above y.
    const auto it = std::upper_bound(m_offsets.begin(), m_offsets.end() - 1, y);
    return std::max(0, int(it - m_offsets.begin()) - 1);
}

void TaskCardList::relayout()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    const int rows = int(m_heights.size());
    m_empty->setVisible(rows == 0);
    m_empty->setGeometry(viewport()->rect().adjusted(16, 0, -16, 0));
    const int width = viewport()->width();
    if (width != m_width) {
        // Heights depend on the width: measure again as cards come into view.
        m_width = width;
        m_measured.fill(false);
        qDeleteAll(m_cards);
        m_cards.clear();
    }
    // Measuring a card can change the rows above the view; two passes settle the scroll range.
    for (int pass = 0; pass < 2; ++pass) {
        QScrollBar *bar = verticalScrollBar();
        bar->setPageStep(viewport()->height());
        bar->setRange(0, std::max(0, m_offsets.last() - viewport()->height()));
        const int top = bar->value();
        const int bottom = top + viewport()->height();
        QHash<int, QWidget *> kept;
        bool moved = false;
        if (rows > 0) {
            for (int row = rowAt(top); row < rows && m_offsets.at(row) < bottom; ++row) {
                QWidget *card = m_cards.take(row);
                if (!card) {
                    card = m_factory(m_filter->taskAt(row));
                    card->setParent(viewport());
                    // Polished before it is measured: polishing on show would change the labels' fonts and
                    // margins and make every label measure its text a second time.
                    card->ensurePolished();
                }
                if (!m_measured.at(row)) {
                    const int measured =
                        card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
                    m_measured[row] = true;
                    if (measured > 0 && measured != m_heights.at(row)) {
                        m_heights[row] = measured;
                        moved = true;
                    }
                }
                kept.insert(row, card);
            }
        }
        qDeleteAll(m_cards);
        m_cards = kept;
        if (moved)
            recomputeOffsets();
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            it.value()->setGeometry(0, m_offsets.at(it.key()) - verticalScrollBar()->value(), width,
                                    m_heights.at(it.key()));
            it.value()->show();
        }
        if (!moved)
            break;
    }
    m_inLayout = false;
}

void TaskCardList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void TaskCardList::scrollContentsBy(int, int)
{
    relayout();
}

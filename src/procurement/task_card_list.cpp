#include "procurement/task_card_list.h"

#include "core/ui/keys/tap_keys.h"
#include "core/ui/theme.h"
#include "procurement/task_card.h"
#include "procurement/task_list_filter.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The height of a row never built yet: most cards carry the money block. Reading each task to guess better
// would cost a pass over the whole list on every keystroke of the search.
constexpr int kEstimatedHeight = 190;

// Marks the card and each control on it that the keyboard reaches, in the order they stand.
constexpr char kCardStop[] = "taskCardStop";

// The stops of a row's widget, the card first.
QList<QWidget *> stopsOf(QWidget *row)
{
    QList<QWidget *> stops;
    QList<QWidget *> all = row->findChildren<QWidget *>();
    all.prepend(row);
    for (QWidget *each : std::as_const(all)) {
        if (each->property(kCardStop).toBool() && each->isVisibleTo(row->parentWidget()))
            stops.append(each);
    }
    std::stable_sort(stops.begin(), stops.end(), [](QWidget *a, QWidget *b) {
        return bool(qobject_cast<TaskCard *>(a)) > bool(qobject_cast<TaskCard *>(b));
    });
    return stops;
}

// What takes the focus in a row's widget: its task card, or the widget itself.
QWidget *focusTargetOf(QWidget *row)
{
    if (qobject_cast<TaskCard *>(row))
        return row;
    auto *card = row->findChild<TaskCard *>();
    return card ? static_cast<QWidget *>(card) : row;
}

} // namespace

TaskCardList::TaskCardList(TaskListFilter *filter, Factory factory, QWidget *parent)
    : QAbstractScrollArea(parent), m_filter(filter), m_factory(std::move(factory)),
      m_empty(new QLabel(viewport()))
{
    setObjectName(u"taskCardList"_s);
    setProperty(kArrowsWalkProperty, true);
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
    holdFocus();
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
    holdFocus();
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
        holdFocus();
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
                    // The column is the stop of Tab: the card and the controls on it take the focus only
                    // from the column, which walks them itself.
                    QList<QWidget *> stops = card->findChildren<QWidget *>();
                    stops.prepend(card);
                    for (QWidget *each : std::as_const(stops)) {
                        if (!qobject_cast<TaskCard *>(each) && !(each->focusPolicy() & Qt::TabFocus))
                            continue;
                        each->setProperty(kCardStop, true);
                        each->setFocusPolicy(Qt::NoFocus);
                        each->installEventFilter(this);
                    }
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
        for (QWidget *gone : std::as_const(m_cards)) {
            if (gone->isAncestorOf(QApplication::focusWidget()))
                holdFocus();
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
    // The cards were built anew under the keyboard (a reload, a new width): the current one takes it back.
    if (std::exchange(m_giveBack, false) && hasFocus()) {
        const qsizetype row = m_ids.indexOf(m_currentId);
        if (QWidget *card = row >= 0 ? m_cards.value(int(row)) : nullptr)
            focusTargetOf(card)->setFocus(Qt::OtherFocusReason);
    }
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

void TaskCardList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_holding || count() == 0)
        return;
    const qsizetype row = m_ids.indexOf(m_currentId);
    focusRow(row >= 0 ? int(row) : rowAt(verticalScrollBar()->value()), event->reason());
}

void TaskCardList::keyPressEvent(QKeyEvent *event)
{
    const qsizetype at = m_ids.indexOf(m_currentId);
    const int row = at >= 0 ? int(at) : rowAt(verticalScrollBar()->value());
    const int last = int(m_ids.size()) - 1;
    const int page = std::max(1, viewport()->height() / kEstimatedHeight);
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Down:
        target = std::min(row + 1, last);
        break;
    case Qt::Key_Up:
        target = std::max(row - 1, 0);
        break;
    case Qt::Key_PageDown:
        target = std::min(row + page, last);
        break;
    case Qt::Key_PageUp:
        target = std::max(row - page, 0);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (last >= 0)
        focusRow(target, Qt::OtherFocusReason);
    event->accept();
}

bool TaskCardList::eventFilter(QObject *watched, QEvent *event)
{
    auto *stop = static_cast<QWidget *>(watched);
    int row = -1;
    for (auto it = m_cards.cbegin(); it != m_cards.cend() && row < 0; ++it) {
        if (it.value() == stop || it.value()->isAncestorOf(stop))
            row = it.key();
    }
    if (row < 0)
        return QAbstractScrollArea::eventFilter(watched, event);
    // The card and its controls stand wherever they were built in the window's order of Tab: Tab walks them
    // here and then leaves from the column.
    if (event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        const bool forward = press->key() == Qt::Key_Tab && !(press->modifiers() & Qt::ControlModifier);
        const bool back = press->key() == Qt::Key_Backtab;
        if (forward || back) {
            const QList<QWidget *> stops = stopsOf(m_cards.value(row));
            const qsizetype next = stops.indexOf(stop) + (forward ? 1 : -1);
            if (next >= 0 && next < stops.size()) {
                stops.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            } else {
                holdFocus(false);
                focusNextPrevChild(forward);
            }
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn)
        m_currentId = m_ids.value(row);
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TaskCardList::focusRow(int row, Qt::FocusReason reason)
{
    if (row < 0 || row >= m_ids.size())
        return;
    m_currentId = m_ids.at(row);
    QScrollBar *bar = verticalScrollBar();
    const int top = m_offsets.at(row);
    const int bottom = top + m_heights.at(row);
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(std::min(top, bottom - viewport()->height()));
    relayout();
    if (QWidget *card = m_cards.value(row))
        focusTargetOf(card)->setFocus(reason);
}

bool TaskCardList::cardHasFocus() const
{
    return isAncestorOf(QApplication::focusWidget());
}

void TaskCardList::holdFocus(bool giveBack)
{
    if (!cardHasFocus())
        return;
    m_holding = true;
    setFocus(Qt::OtherFocusReason);
    m_holding = false;
    m_giveBack = giveBack;
}

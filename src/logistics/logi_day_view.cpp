/*
 * Flattens a day's route and pool into one list of rows and shows them as painted cards in a
 * single list view. The model holds the rows together with the context they are judged by, and the
 * delegate asks LogiCard::layout for the geometry whenever it measures, paints, hit-tests or
 * builds click areas, so these agree as long as they are given the same width. New data enters
 * through showRows, which swaps everything in one reset and then puts back the current card and
 * the scroll offset. Clicks leave through the delegate's action signal.
 */
#include "logistics/logi_day_view.h"

#include "core/ui/keys/row_opens.h"

#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

QList<LogiRow> dayRows(const QList<LogiRequest> &route, const QList<LogiRequest> &pool, const QString &date,
                       bool logist)
{
    using namespace Qt::StringLiterals;
    QList<LogiRow> rows;
    // The four extra slots cover two titles and at most two hints, so the appends below need no
    // regrowth.
    rows.reserve(route.size() + pool.size() + 4);
    rows.append({LogiRow::title, u"МАРШРУТ НА "_s + _dm(date)});
    if (route.isEmpty())
        rows.append(
            {LogiRow::hint, logist ? u"Добавьте заявки из пула ниже — кнопкой «В маршрут» или щелчком по "
                                     u"кружку на карте."_s
                                   : u"Логист ещё не набрал маршрут на этот день."_s});
    // The number is the position in the route, so the first card shows 1; pool cards carry 0.
    int num = 0;
    for (const LogiRequest &request : route)
        rows.append({LogiRow::card, QString(), request, true, ++num});
    rows.append({LogiRow::title, u"ПУЛ ЗАЯВОК · "_s + QString::number(pool.size())});
    if (pool.isEmpty())
        rows.append({LogiRow::hint, u"Пул пуст."_s});
    for (const LogiRequest &request : pool)
        rows.append({LogiRow::card, QString(), request, false, 0});
    return rows;
}

void LogiDayModel::setRows(QList<LogiRow> rows, LogiCardContext context)
{
    // Rows and context change inside one reset, so a view never reads new rows against the old
    // context.
    beginResetModel();
    m_rows = std::move(rows);
    m_context = std::move(context);
    endResetModel();
}

int LogiDayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

Qt::ItemFlags LogiDayModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || m_rows.value(index.row()).kind != LogiRow::card)
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index);
}

QVariant LogiDayModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // Painting reads rows() directly; this text serves the view's keyboard search and screen
    // readers.
    const LogiRow &row = m_rows[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.kind == LogiRow::card ? row.request.company : row.text;
    return {};
}

LogiCardDelegate::LogiCardDelegate(LogiDayModel *model, QAbstractItemView *view)
    : RowActionsDelegate(view), m_model(model)
{}

void LogiCardDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (index.row() >= m_model->rows().size())
        return;
    // The layout may change pen, font or clipping; restoring the painter keeps that out of the
    // next row.
    painter->save();
    LogiCard::layout(painter, option.rect, m_model->rows()[index.row()], m_model->context());
    painter->restore();
}

QSize LogiCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() >= m_model->rows().size())
        return {};
    // The option may carry no width before the view is sized; 384 then stands in so that a height
    // can still be computed.
    const QRect rect(0, 0, option.rect.width() > 0 ? option.rect.width() : 384, 0);
    const LogiCardLayout layout =
        LogiCard::layout(nullptr, rect, m_model->rows()[index.row()], m_model->context());
    return QSize(rect.width(), layout.height);
}

std::optional<LogiLink> LogiCardDelegate::linkAt(const QRect &rowRect, int row, QPoint point) const
{
    if (row < 0 || row >= m_model->rows().size() || m_model->rows()[row].kind != LogiRow::card)
        return std::nullopt;
    const LogiCardLayout layout =
        LogiCard::layout(nullptr, rowRect, m_model->rows()[row], m_model->context());
    for (const LogiLink &link : layout.links) {
        // Three pixels of slack on each side make a small link easier to hit. rowActions() widens
        // by the same amount, so the tip and the click cover the same area.
        if (link.rect.adjusted(-3, -3, 3, 3).contains(point))
            return link;
    }
    return std::nullopt;
}

QList<RowAction> LogiCardDelegate::rowActions(const QRect &row, const QModelIndex &index) const
{
    if (index.row() >= m_model->rows().size() || m_model->rows()[index.row()].kind != LogiRow::card ||
        m_model->context().busy)
        return {};
    const LogiCardLayout layout =
        LogiCard::layout(nullptr, row, m_model->rows()[index.row()], m_model->context());
    // This override is const but the signal is not, hence the cast. Each closure copies its
    // request, so a reset before the click cannot leave it pointing at a row that is gone.
    auto *self = const_cast<LogiCardDelegate *>(this);
    QList<RowAction> actions;
    for (const LogiLink &link : layout.links)
        actions.append(
            {link.rect.adjusted(-3, -3, 3, 3), [self, request = m_model->rows()[index.row()].request,
                                                what = link.action] { Q_EMIT self->action(request, what); }});
    return actions;
}

bool LogiCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto link = linkAt(option.rect, index.row(), event->pos());
    if (link && !link->tip.isEmpty()) {
        QToolTip::showText(event->globalPos(), link->tip.toHtmlEscaped(), view);
        return true;
    }
    // Drops a tip left over from a neighbouring link. Returning true here as well tells the view
    // the event was dealt with.
    QToolTip::hideText();
    event->ignore();
    return true;
}

LogiDayView::LogiDayView(QWidget *parent)
    : QListView(parent), m_model(new LogiDayModel(this)), m_delegate(new LogiCardDelegate(m_model, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(NoSelection);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setResizeMode(Adjust);
    // A big pool is measured in batches after the first screenful is on show.
    setLayoutMode(Batched);
    setBatchSize(40);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void LogiDayView::showRows(QList<LogiRow> rows, const LogiCardContext &context)
{
    // A reload that brings the same day changes nothing on show: no reset, no new layout.
    if (rows == m_model->rows() && context == m_model->context())
        return;
    // Read before the reset, which would lose the offset.
    const int scroll = verticalScrollBar()->value();
    // The reset forgets the current row: the keys stay on the same card, or where it stood.
    const QModelIndex current = currentIndex();
    // A title or hint carries a default request, so its id is 0 and the row number decides the new
    // place.
    const qint64 currentId = current.isValid() ? m_model->rows().at(current.row()).request.id : 0;
    m_model->setRows(std::move(rows), context);
    doItemsLayout();
    if (current.isValid())
        standOnCard(currentId, current.row());
    // Comes last: the scroll bar clamps to the range the new layout gives it, and making a card
    // current may itself scroll the view.
    verticalScrollBar()->setValue(scroll);
}

void LogiDayView::standOnCard(qint64 id, int row)
{
    const QList<LogiRow> &rows = m_model->rows();
    // The search goes by id over the whole list, so a card that moved between pool and route is
    // still found.
    const auto same = std::find_if(rows.cbegin(), rows.cend(), [id](const LogiRow &r) {
        return r.kind == LogiRow::card && r.request.id == id;
    });
    const int size = int(rows.size());
    const int at = same != rows.cend() ? int(same - rows.cbegin()) : std::min(row, size - 1);
    // A title or a hint stands there: the card above it, else the first one below.
    const auto isCard = [&rows](int i) { return rows.at(i).kind == LogiRow::card; };
    // Example: the only route card, row 1, is gone and the rows are now title, hint, title, card.
    // The walk up from 1 finds nothing and ends at -1; the walk down stops at 3, the first pool
    // card.
    int before = at;
    while (before >= 0 && !isCard(before))
        --before;
    int after = std::max(at, 0);
    while (after < size && !isCard(after))
        ++after;
    const int card = before >= 0 ? before : after;
    // Without a single card `after` ends at the list's size, and no row becomes current. An empty
    // list gives at = -1, which max() above turns into 0.
    if (card < size)
        standOnRow(this, m_model->index(card));
}

void LogiDayView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // A card's height follows its width, but a list flowing downwards lays itself out again only when its
    // height changes. Rows measured before the column had its width, or before a scroll bar took some of it,
    // would be drawn over each other: a new width measures them again before they are painted.
    if (event->size().width() != event->oldSize().width() && m_model->rowCount() > 0)
        doItemsLayout();
}

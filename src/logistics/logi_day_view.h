#pragma once

#include "core/ui/keys/row_actions.h"
#include "logistics/logi_card.h"

#include <QAbstractListModel>
#include <QListView>

// The column's rows of a day: the route section, numbered from 1, then the pool section.
QList<LogiRow> dayRows(const QList<LogiRequest> &route, const QList<LogiRequest> &pool, const QString &date,
                       bool logist);

// The rows of the day's column: the route and pool titles, hints and cards.
class LogiDayModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<LogiRow> rows, LogiCardContext context);
    const QList<LogiRow> &rows() const { return m_rows; }
    const LogiCardContext &context() const { return m_context; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Titles and hints are passed by the keys: only a card opens or acts.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<LogiRow> m_rows;
    LogiCardContext m_context;
};

// Paints each row as a card and turns a click on one of its links into an action; no widget per card.
class LogiCardDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    LogiCardDelegate(LogiDayModel *model, QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The link under a point of a row, for the view's pointer and for tests.
    std::optional<LogiLink> linkAt(const QRect &rowRect, int row, QPoint point) const;

Q_SIGNALS:
    void action(const LogiRequest &request, LogiAction action);

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    // A card's links; none while a save or a mark is under way.
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const override;

    LogiDayModel *m_model;
};

// The column's view: a reload keeps where the user scrolled to.
class LogiDayView : public QListView
{
    Q_OBJECT

public:
    explicit LogiDayView(QWidget *parent = nullptr);

    LogiCardDelegate *cardDelegate() const { return m_delegate; }
    void showRows(QList<LogiRow> rows, const LogiCardContext &context);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Makes current the card of request `id`, or the card nearest to `row` when it is gone.
    void standOnCard(qint64 id, int row);

    LogiDayModel *m_model;
    LogiCardDelegate *m_delegate;
};

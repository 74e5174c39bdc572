#pragma once

#include "hr/hire_request.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// The order of the hiring list: first what waits for the user and is not finished, then the rest, each
// group in the server's order.
QList<HireRequest> hireSorted(const QList<HireRequest> &requests);
// How many loaded requests wait for the user (a withdrawn one still counts, a finished one does not).
int hireWaitingCount(const QList<HireRequest> &requests);
// "Заявок, ждущих вас, нет", "Ждёт вашего действия: 1 заявка" or "Ждут вашего действия: N".
QString hireCounterText(int waiting);

class HireListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRequests(QList<HireRequest> requests);
    const QList<HireRequest> &requests() const { return m_requests; }
    const HireRequest &at(int row) const { return m_requests.at(row); }
    // The widest name and the widest stage (each up to a limit), as painted.
    qreal widestPerson() const { return m_widestPerson; }
    qreal widestStage() const { return m_widestStage; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<HireRequest> m_requests;
    qreal m_widestPerson = 0;
    qreal m_widestStage = 0;
};

// Paints one request as a dark framed card: person, stage, employment, the return mark and a chevron.
class HireRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 84;
    static constexpr int kGap = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

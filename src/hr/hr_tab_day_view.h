#pragma once

#include "core/ui/keys/row_actions.h"
#include "hr/hr_tab_records.h"

#include <QAbstractListModel>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QToolButton;

// The people of the shown day: one painted row each, no widget per row or chip.
class HrTabDayModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // A new month of the same people only repaints: the view keeps its scroll.
    void setMonth(const HrTabMonth &month, const QString &ymd);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const HrTabMonth &month() const { return m_month; }
    const QString &ymd() const { return m_ymd; }
    const HrEmployee &employee(int row) const { return m_month.employees.at(row); }

private:
    HrTabMonth m_month;
    QString m_ymd;
};

// Where a row's parts stand; the painter and the clicks share it.
struct HrTabDayRowGeometry
{
    QRect name;
    QRect hours;
    QList<QRect> chips; // one per mark, in order
    QRect comp;
    QRect figures;

    static HrTabDayRowGeometry of(const QRect &row);
};

class HrTabDayDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    HrTabDayDelegate(HrTabDayModel *model, QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The tooltip of a mark chip or of the compensation chip (chip index 7).
    QString chipTip(int row, int chip) const;
    bool chipEnabled(int row, int chip) const;

Q_SIGNALS:
    void hoursClicked(int row);
    void markClicked(int row, const QString &mark);
    void compClicked(int row);

private:
    void paintCurrent(QPainter *painter, const QRect &row) const override;
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    // The hours (which Enter opens), the marks and the compensation chip where they may be chosen.
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const override;

    HrTabDayModel *m_model;
};

// "День": the header with the day and the fill button over the list of rows.
class HrTabDayView : public QWidget
{
    Q_OBJECT

public:
    explicit HrTabDayView(QWidget *parent = nullptr);

    void showMonth(const HrTabMonth &month, int year, int monthNumber, int day, bool busy);
    HrTabDayModel *model() const { return m_model; }
    HrTabDayDelegate *delegate() const { return m_delegate; }
    QListView *list() const { return m_list; }

Q_SIGNALS:
    void dayChosen(int day);
    void datePickAsked();
    void fillAsked();

private:
    int m_day = 1;
    int m_last = 1;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    QPushButton *m_date = nullptr;
    QPushButton *m_fill = nullptr;
    QListView *m_list = nullptr;
    HrTabDayModel *m_model = nullptr;
    HrTabDayDelegate *m_delegate = nullptr;
};

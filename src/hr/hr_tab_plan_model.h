#pragma once

#include "core/ui/keys/row_actions.h"
#include "hr/hr_tab_grid_cell.h"
#include "hr/hr_tab_records.h"

#include <QAbstractTableModel>

// The shift plan of a department month: a header row, then one row per person; the name column, one column
// per day and the row's planned hours.
class HrTabPlanModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kNameWidth = 250;
    static constexpr int kDayWidth = 34;
    static constexpr int kTotalWidth = 70;

    HrTabPlanModel(int year, int month, QList<HrEmployee> employees, QObject *parent = nullptr);

    // A new plan only repaints: the view keeps its scroll.
    void setPlan(const HrTabPlan &plan);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const HrTabPlan &plan() const { return m_plan; }
    const QList<HrEmployee> &employees() const { return m_employees; }
    int days() const { return m_days; }
    int dayOf(int column) const { return column >= 1 && column <= m_days ? column : 0; }
    int totalColumn() const { return m_days + 1; }
    int columnWidth(int column) const;
    QString ymd(int day) const;

    HrTabGridCell cell(int row, int column) const;

    struct TestSeam; // defined by the tests alone

private:
    HrTabGridCell planCell(const HrEmployee &employee, int day) const;
    double rowHours(const HrEmployee &employee) const;

    int m_year;
    int m_month;
    int m_days;
    QList<HrEmployee> m_employees;
    HrTabPlan m_plan;
};

// Paints the plan grid and turns its clicks into taps and row actions; the name cell holds the two row
// buttons as painted hit areas.
class HrTabPlanDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    HrTabPlanDelegate(HrTabPlanModel *model, QAbstractItemView *view);

    void setBusy(bool busy) { m_busy = busy; }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    // The person's index among the employees.
    void tapped(int employee, int day, bool offFirst);
    void fillAsked(int employee);
    void clearAsked(int employee);

private:
    void paintCurrent(QPainter *painter, const QRect &cell) const override;
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    // A day (Enter taps it as the left button does; the right button, the menu key and Shift+F10 tap it day
    // off first) and the name cell's buttons, which fill and clear the row.
    QList<RowAction> rowActions(const QRect &cell, const QModelIndex &index) const override;

    // Where the row buttons of a name cell stand.
    static QRect fillButton(const QRect &cell);
    static QRect clearButton(const QRect &cell);

    HrTabPlanModel *m_model;
    bool m_busy = false;
};

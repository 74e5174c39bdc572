#pragma once

#include "hr/hr_vac_api.h"

#include <QListView>

#include <functional>
#include <memory>

// The calendars mode of the vacation plan: the overview of the year, then the shown people grouped by
// department, each as a card with twelve small months. One list view with a painting delegate: rows are
// measured and painted only as they scroll into sight, and no day is a widget.
class VacCalendarsView : public QListView
{
    Q_OBJECT

public:
    using RowAction = std::function<void(const VacRow &row)>;

    VacCalendarsView(int year, const QList<VacRow> &rows, RowAction open, RowAction print,
                     QWidget *parent = nullptr);
    ~VacCalendarsView() override;

    // A new plan or filter: everything derived is recomputed; the overview keeps its fold and the list its
    // place.
    void setRows(int year, const QList<VacRow> &rows);
    // The actions are none while the plan screen is busy; the cards then offer neither.
    void setActions(RowAction open, RowAction print);

    void showWho(const QDate &day);

    struct TestSeam; // defined by the tests alone

private:
    // What the overview and the cards show.
    int maxAtOnce() const;
    int countOn(const QDate &day) const;
    bool isExpanded() const;
    QStringList groupTitles() const;
    // Viewport points: the overview's fold line, a day of the overview, a card's print and "Отпуск" and
    // January of its months ((-1, -1) when not there).
    QPoint foldPoint() const;
    QPoint overviewDayPoint(const QDate &day) const;
    enum class CardSpot { Print, Open, Months };
    QPoint cardPoint(qint64 empId, CardSpot spot) const;

    struct State;
    class Model;
    class Delegate;
    std::unique_ptr<State> m_state;
    Model *m_model;
    Delegate *m_delegate;
};

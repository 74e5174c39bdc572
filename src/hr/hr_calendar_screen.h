#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "hr/hr_calendar_api.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class HrLoadingList;

// "Производственный календарь": the working days and the norm of hours of every month of one year. Without
// the edit flag it is only shown.
class HrCalendarScreen : public QWidget
{
    Q_OBJECT

public:
    HrCalendarScreen(const QString &email, bool canEdit, QWidget *parent = nullptr);

    const QString email;
    const bool canEdit;

    int year() const { return m_year; }
    struct TestSeam; // defined by the tests alone

private:
    QCoro::Task<> load();
    QCoro::Task<> editMonth(HrMonth month);
    void shiftYear(int step);
    void refresh();
    QWidget *monthRow(const HrMonth &month, QWidget *parent);

    int m_year;
    ReadState<QList<HrMonth>> m_months;
    LoadGeneration m_loads;

    QLabel *m_yearLabel = nullptr;
    QLabel *m_counter = nullptr;
    HrLoadingList *m_body = nullptr;
};

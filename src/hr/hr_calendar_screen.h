#pragma once

#include "core/net/load_generation.h"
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
    const Api::Result<QList<HrMonth>> &months() const { return m_months; }
    bool isLoading() const { return m_loading; }

private:
    QCoro::Task<> load();
    QCoro::Task<> editMonth(HrMonth month);
    void shiftYear(int step);
    void refresh();
    QWidget *monthRow(const HrMonth &month, QWidget *parent);

    int m_year;
    Api::Result<QList<HrMonth>> m_months;
    bool m_loading = true;
    LoadGeneration m_loads;

    QLabel *m_yearLabel = nullptr;
    QLabel *m_counter = nullptr;
    HrLoadingList *m_body = nullptr;
};

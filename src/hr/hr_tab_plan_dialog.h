#pragma once

#include "core/net/result.h"
#include "core/ui/card_dialog.h"
#include "hr/hr_tab_records.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace Api {
struct ActionKey;
}

class Spinner;
class HrTabPlanDelegate;
class HrTabPlanModel;
class QLabel;
class QLineEdit;
class QTableView;

// "Планируемые выходы": the shift plan of one department month, one request per changed day. The dialog shows
// only what the server answered; the screen's month is untouched and reloaded once the dialog closes.
class HrTabPlanDialog : public CardDialog
{
    Q_OBJECT

public:
    HrTabPlanDialog(const QString &actorEmail, const QString &dept, int year, int month,
                    const QList<HrEmployee> &employees, const HrTabPlan &plan, QWidget *parent = nullptr);

    const HrTabPlan &plan() const;
    // The hours a work day gets: the field's value, or 11 when it holds none.
    double shiftHours() const;
    // A day of this plan is out, from this dialog or one closed since.
    bool isBusy() const;
    const QString &error() const { return m_error; }
    HrTabPlanModel *model() const { return m_model; }
    HrTabPlanDelegate *delegate() const { return m_delegate; }
    QTableView *table() const { return m_table; }

    QString ymd(int day) const;

    // The changes; `employee` is the person's index among the dialog's employees.
    QCoro::Task<> tap(int employee, int day, bool offFirst = false);
    QCoro::Task<> clearRow(int employee);
    QCoro::Task<> fillRow(int employee);

private:
    QCoro::Task<> send(HrEmployee employee, QString ymd, bool dayOff, double hours);
    QCoro::Task<std::optional<int>> askFirstWorkDay();
    // One request of a row action; false stops the row (dialog closed or a refusal, already shown).
    QCoro::Task<bool> sendRowDay(qint64 empId, int day, double hours, bool dayOff, bool last);
    // Sends one day; `plan` takes the month's plan the answer or a read after no answer brought.
    QCoro::Task<Api::Result<>> setDay(qint64 empId, QString date, double hours, bool dayOff,
                                      std::optional<HrTabPlan> &plan);
    void readHours(const QString &text);
    bool ofThisPlan(const Api::ActionKey &key) const;
    // The grid and the spinner as the register has the plan's days.
    void showBusy();
    void setError(const QString &text);
    // Takes the answer's plan; an unreadable one is a failure and keeps the plan shown.
    void refreshLine();

    const QString m_email;
    const QString m_dept;
    const int m_year;
    const int m_month;
    double m_hours = 11;
    QString m_error;

    HrTabPlanModel *m_model = nullptr;
    HrTabPlanDelegate *m_delegate = nullptr;
    QTableView *m_table = nullptr;
    QLineEdit *m_hoursField = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_errorLabel = nullptr;
};

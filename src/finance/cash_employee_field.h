#pragma once

#include "core/records/hr_employee.h"

#include <QPushButton>

#include <QCoro/QCoroTask>

// A field that shows the chosen employee's name (or a grey prompt) and opens the employee picker on a tap;
// its frame turns to the accent once someone is chosen. An id no longer in the list stays chosen and shows
// the prompt.
class CashEmployeeField : public QPushButton
{
    Q_OBJECT

public:
    CashEmployeeField(const QString &prompt, QWidget *parent = nullptr);

    qint64 id() const { return m_id; }
    void setId(qint64 id);
    void setEmployees(const QList<HrEmployee> &employees);
    // The name of the employee with `id` in the list, empty when not there.
    static QString fioOf(const QList<HrEmployee> &employees, qint64 id);
    QString fio() const { return fioOf(m_employees, m_id); }

Q_SIGNALS:
    void chosen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> pick();
    void refresh();

    QString m_prompt;
    qint64 m_id = 0;
    QList<HrEmployee> m_employees;
};

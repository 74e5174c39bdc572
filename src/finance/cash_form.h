#pragma once

#include "core/records/hr_employee.h"

#include <QWidget>

class CashEmployeeField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The desk's posting form: kind, employee, reason and amount. It keeps what was typed across reloads; the
// desk checks and posts it.
class CashForm : public QWidget
{
    Q_OBJECT

public:
    explicit CashForm(QWidget *parent = nullptr);

    QString kind() const { return m_kind; }
    qint64 empId() const;
    QString reason() const;
    QString amountText() const;
    // The chosen employee's name, empty when he is not in the list.
    QString employeeFio() const;

    void setEmployees(const QList<HrEmployee> &employees);
    // Shut while an action of the desk is out, as its screen reads the register.
    void setBusy(bool busy);
    void setMessage(const QString &message);
    // After a posting: no employee, no reason, no amount; the kind stays.
    void clearEntry();

Q_SIGNALS:
    void submitted();

private:
    QPushButton *kindButton(const QString &kind);
    void refresh();

    QString m_kind = QStringLiteral("in");
    bool m_busy = false;
    QPushButton *m_in;
    QPushButton *m_out;
    QLabel *m_whoCaption;
    CashEmployeeField *m_employee;
    QPlainTextEdit *m_reason;
    QLineEdit *m_amount;
    QLabel *m_message;
    QPushButton *m_submit;
};

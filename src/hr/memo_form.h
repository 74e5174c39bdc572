#pragma once

#include "hr/hr_staff_api.h"
#include "hr/memo_api.h"

#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The left panel of the memos screen: a new memo or the correction of a returned one, or, without the right
// to write memos, only the sentence that says so. The screen sends what `draft()` gives and reports back.
class MemoForm : public QWidget
{
    Q_OBJECT

public:
    explicit MemoForm(QWidget *parent = nullptr);

    void setCanCreate(bool canCreate);
    void setEmployees(const QList<HrEmployee> &employees);
    // While busy the drop-downs, the two boxes, "Отмена" and the send button are off; the texts stay
    // editable.
    void setBusy(bool busy);
    void setMessage(const QString &message);
    QString message() const { return m_messageText; }

    HrMemoDraft draft() const;
    qint64 editingId() const { return m_editingId; }
    QString kind() const { return m_kind; }
    int payYear() const { return m_payYear; }
    int payMonth() const { return m_payMonth; }

    // Takes a returned memo into the form; its month and year when they are a real month.
    void startEdit(const HrMemo &memo);
    // Back to a new memo; kind, month and year stay.
    void cancelEdit();
    // After a sent memo: the same as cancelEdit, the message left to the caller.
    void clearAfterSend();

    void setFromDate(const QString &iso);

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void sendRequested();

private:
    void setKind(const QString &kind);
    void setEmployee(qint64 id);
    void setPay(int year, int month);
    QWidget *buildForm();
    QCoro::Task<> pickEmployee();
    QCoro::Task<> pickFromDate();
    void fillYears();
    void refresh();

    QList<HrEmployee> m_employees;
    QString m_kind = QStringLiteral("premium");
    qint64 m_empId = 0;
    qint64 m_editingId = 0;
    QString m_fromDate;
    int m_payYear = 0;
    int m_payMonth = 0;
    bool m_busy = false;
    QString m_messageText;

    QStackedWidget *m_pages = nullptr;
    QLabel *m_caption = nullptr;
    QWidget *m_editNote = nullptr;
    QPushButton *m_cancel = nullptr;
    QComboBox *m_kindBox = nullptr;
    QPushButton *m_employeeBox = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QWidget *m_rateBlock = nullptr;
    QLineEdit *m_rate = nullptr;
    QPushButton *m_dateBox = nullptr;
    QWidget *m_moneyBlock = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_year = nullptr;
    QLabel *m_amountCaption = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_amountNote = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_send = nullptr;
};

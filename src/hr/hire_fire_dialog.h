#pragma once

#include "core/ui/read_state.h"
#include "hr/hr_request_dialog.h"
#include "hr/hr_staff_api.h"

#include <QCoro/QCoroTask>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class ReadFailedLine;

// Starts a dismissal: a working employee from the register, the date and the reason become a request of
// kind "fire" on the hiring route.
class FireDialog : public HrRequestDialog
{
    Q_OBJECT

public:
    explicit FireDialog(const QString &actor, QWidget *parent = nullptr);

    QString errorText() const { return m_error; }
    QString fireDate() const { return m_fireDate; }
    // The chosen employee, or nullptr.
    const HrEmployee *chosen() const;

    struct TestSeam; // defined by the tests alone

private:
    QCoro::Task<> load();
    QCoro::Task<> pickDate();
    QCoro::Task<> submit();
    void refresh() override;
    void showRefusal(const QString &text) override;
    Api::ActionKey shownKey() const override;

    const QString m_actor;
    ReadStatus m_read;             // of the register: only once it read does an empty one say so
    QList<HrEmployee> m_employees; // the working ones of the register read
    qint64 m_chosenId = 0;
    QString m_fireDate;
    QString m_error;

    QStackedWidget *m_pages = nullptr;
    QComboBox *m_employee = nullptr;
    QWidget *m_info = nullptr;
    QLabel *m_infoDept = nullptr;
    QLabel *m_infoRoute = nullptr;
    QPushButton *m_date = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLabel *m_errorLabel = nullptr;
    ReadFailedLine *m_readFailed = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_send = nullptr;
};

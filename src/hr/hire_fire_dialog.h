#pragma once

#include "core/ui/card_dialog.h"
#include "hr/hr_employee.h"

#include <QCoro/QCoroTask>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// Starts a dismissal: a working employee from the register, the date and the reason become a request of
// kind "fire" on the hiring route.
class FireDialog : public CardDialog
{
    Q_OBJECT

public:
    explicit FireDialog(const QString &actor, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    QString errorText() const { return m_error; }
    QString fireDate() const { return m_fireDate; }
    // The chosen employee, or nullptr.
    const HrEmployee *chosen() const;

public Q_SLOTS:
    void reject() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> pickDate();
    QCoro::Task<> submit();
    void refresh();

    const QString m_actor;
    QList<HrEmployee> m_employees;
    qint64 m_chosenId = 0;
    QString m_fireDate;
    bool m_loading = true;
    bool m_busy = false;
    QString m_error;

    QStackedWidget *m_pages = nullptr;
    QComboBox *m_employee = nullptr;
    QWidget *m_info = nullptr;
    QLabel *m_infoDept = nullptr;
    QLabel *m_infoRoute = nullptr;
    QPushButton *m_date = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_send = nullptr;
};

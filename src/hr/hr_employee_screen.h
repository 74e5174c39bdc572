#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "core/ui/run_action.h"
#include "hr/hr_staff_api.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class HrCardBody;
class QToolButton;
class ScreenTitleBar;

// The card of one employee as the server computes it, with the pay terms only where the server allows;
// editors correct, fire, reinstate or delete the card and start the official-employment request from here.
class HrEmployeeScreen : public QWidget
{
    Q_OBJECT

public:
    HrEmployeeScreen(const QString &actorEmail, qint64 employeeId, QWidget *parent = nullptr);

    const QString actorEmail;
    const qint64 employeeId;

    struct TestSeam; // defined by the tests alone
    QString errorText() const { return m_read.failed() ? m_read.failure().words : QString(); }
    const std::optional<HrEmployee> &employee() const { return m_employee; }

private:
    QCoro::Task<> load();
    QCoro::Task<> edit();
    QCoro::Task<> fire();
    QCoro::Task<> restore();
    QCoro::Task<> remove();
    QCoro::Task<> oform();
    // Sends an action; ok reloads, a refusal shows its sentence.
    QCoro::Task<> act(Api::ActionKey key, ActionSend send, Api::DoneLook look);
    // An action about this person is out, from this card or one left since: the card starts no other for
    // them meanwhile, whatever its icons showed when pressed.
    bool actionOut() const;
    bool deletionOut() const;
    // Says so when one is out: nothing is to be started.
    bool heldBack();
    void refresh();
    QWidget *buildBody();
    void snack(const QString &text);

    // The card as last read: a refresh that fails keeps it shown.
    ReadState<HrCard> m_read;
    std::optional<HrEmployee> m_employee; // the card's person, once read
    bool m_canSeePay = false;
    bool m_canEdit = false;
    // A realtime load sent before an action can answer after the reload that follows it; only the latest
    // load may change the card.
    LoadGeneration m_loads;

    ScreenTitleBar *m_title = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_oform = nullptr;
    QToolButton *m_restore = nullptr;
    QToolButton *m_fire = nullptr;
    QToolButton *m_delete = nullptr;
    HrCardBody *m_body = nullptr;
};

#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "core/ui/run_action.h"
#include "hr/hire_request.h"
#include "hr/hr_api.h"

#include <QWidget>

#include <functional>

#include <QCoro/QCoroTask>

class HrCardBody;
class QPushButton;
class QToolButton;
class ScreenTitleBar;

// One hiring, dismissal or official-employment request: where it stands on its route, why it was returned,
// the person's data, the pay where the server allows it, the signatures and the log; the step for whoever's
// turn it is, editing and withdrawal for the author.
class HrHireCardScreen : public QWidget
{
    Q_OBJECT

public:
    HrHireCardScreen(const QString &email, qint64 requestId, QWidget *parent = nullptr);

    const QString email;

    // A step on this request is out (from any card).
    bool isBusy() const;
    QString errorText() const { return m_card.failed() ? m_card.failure().words : QString(); }
    std::optional<HireRequest> request() const
    {
        return m_card.hasValue() ? std::optional(m_card->request) : std::nullopt;
    }
    // How many loads the card has started, the first included.
    int loadsStarted() const { return m_loadsStarted; }

    struct TestSeam; // defined by the tests alone

private:
    const qint64 requestId;

    QCoro::Task<> load();
    QCoro::Task<> doStep();
    QCoro::Task<> approve();
    QCoro::Task<> reject();
    QCoro::Task<> cancel();
    QCoro::Task<> edit();
    // Runs one step on the request through its flight, saying what it came to unless done.
    QCoro::Task<Api::Result<>> act(QString action, ActionSend send, Api::DoneLook look);
    // Runs one step, then reloads whatever it came to.
    QCoro::Task<> sendStep(QString action, ActionSend send, Api::DoneLook look);
    void refresh();
    QWidget *buildCard();
    QWidget *buildBanners(QWidget *parent);
    QWidget *buildData(QWidget *parent);
    QWidget *buildPay(QWidget *parent);
    QWidget *buildActions(QWidget *parent);
    QWidget *buildSignatures(QWidget *parent);
    QWidget *buildLog(QWidget *parent);
    void snack(const QString &text);

    // The request as last read: a refresh that fails keeps it shown.
    ReadState<HireCard> m_card;
    int m_loadsStarted = 0;
    // The server's news came while a step was out: read when it ends, unless read since.
    bool m_pushHeld = false;
    LoadGeneration m_loads;

    ScreenTitleBar *m_title = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_cancel = nullptr;
    HrCardBody *m_body = nullptr;
    QPushButton *m_step = nullptr;
    QPushButton *m_reject = nullptr;
};

/*
 * Runs a dialog's request and keeps the dialog open while it is out. send() notes the key in
 * m_sent, and answered() then accepts the dialog or shows the refusal.
 */
#include "hr/hr_request_dialog.h"
#include "core/ui/run_action.h"
#include "core/ui/under_way.h"

#include <QPointer>

bool HrRequestDialog::isBusy() const
{
    const Api::Flights &flights = Api::Flights::instance();
    // Both keys count, since the request sent and the one now shown may differ; m_sent is empty
    // before the first send().
    return (m_sent && flights.underWay(*m_sent)) || flights.underWay(shownKey());
}

void HrRequestDialog::followRequests()
{
    followFlights(
        this, [this](const Api::ActionKey &key) { return key == shownKey() || key == m_sent; },
        [this] { refresh(); });
}

void HrRequestDialog::reject()
{
    // QDialog routes Escape here as well, so that cannot close a busy dialog either.
    if (isBusy())
        return;
    QDialog::reject();
}

void HrRequestDialog::answered(const Api::Result<> &answer)
{
    refresh();
    if (answer) {
        accept();
        return;
    }
    showRefusal(answer.error().words);
}

QCoro::Task<> HrRequestDialog::send(Api::ActionKey key, Request request, Api::DoneLook look)
{
    QPointer self(this);
    const ActionTold told = [this](const QString &words) { showRefusal(words); };
    // Noted before runAction(), so that isBusy() already recognises the request when refresh()
    // runs.
    m_sent = key;
    const Request sending = [this, request](Api::Flight &flight) {
        refresh(); // the request is out from here on
        return request(flight);
    };
    const Api::Result<> ran = co_await runAction(this, key, sending, look, told);
    if (!self)
        co_return;
    // Nothing to say: the person declined sending again.
    if (!ran && !saysSomething(ran)) {
        refresh();
        co_return;
    }
    answered(ran);
}

#include "hr/hr_request_dialog.h"

#include <QPointer>

void HrRequestDialog::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

void HrRequestDialog::answered(const Api::Result<> &answer)
{
    m_busy = false;
    if (answer) {
        accept();
        return;
    }
    showRefusal(answer.error().words);
}

QCoro::Task<> HrRequestDialog::send(Api::ActionKey key, Request request, Api::DoneLook look)
{
    std::optional<Api::Flight> flight = Api::Flight::take(std::move(key));
    if (!flight) {
        m_busy = false;
        showRefusal(QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    QPointer self(this);
    const Api::Result<> answer = co_await request(*flight);
    if (!self)
        co_return;
    if (answer || answer.error().refused()) {
        answered(answer);
        co_return;
    }
    showRefusal(QString::fromUtf8(Api::kActionChecking));
    const Api::Outcome outcome = co_await flight->settle(this, answer.error(), std::move(look));
    if (!self || outcome == Api::Outcome::Gone)
        co_return;
    if (outcome == Api::Outcome::Done) {
        answered({});
        co_return;
    }
    m_busy = false;
    showRefusal(Api::outcomeWords(outcome, answer.error(), flight->key().action));
}

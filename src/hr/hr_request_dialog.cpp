#include "hr/hr_request_dialog.h"
#include "core/ui/run_action.h"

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
    QPointer self(this);
    const ActionTold told = [this](const QString &words) { showRefusal(words); };
    const Api::Result<> ran = co_await runAction(this, key, request, look, told);
    if (!self)
        co_return;
    // Nothing to say: the person declined sending again.
    if (!ran && !saysSomething(ran)) {
        m_busy = false;
        co_return;
    }
    answered(ran);
}

#include "hr/hr_request_dialog.h"

#include "core/net/action_result.h"

void HrRequestDialog::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

void HrRequestDialog::answered(const ActionResult &answer)
{
    m_busy = false;
    if (answer.ok) {
        accept();
        return;
    }
    showRefusal(answer.error);
}

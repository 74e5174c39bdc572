#include "hr/hr_request_dialog.h"

#include "hr/hire_api.h"
#include "hr/hr_api.h"

void HrRequestDialog::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

void HrRequestDialog::answered(const HrOutcome &answer)
{
    m_busy = false;
    if (answer.ok) {
        accept();
        return;
    }
    showRefusal(HireApi::errorText(answer.code));
}

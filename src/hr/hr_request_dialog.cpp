#include "hr/hr_request_dialog.h"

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

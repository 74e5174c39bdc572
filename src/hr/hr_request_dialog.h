#pragma once

#include "core/net/result.h"
#include "core/ui/card_dialog.h"

// A dialog that sends a request of the hiring route (hiring, dismissal): while the request is on its way
// "Отмена" and Escape wait; the server's answer either closes the dialog or is shown under the fields.
class HrRequestDialog : public CardDialog
{
    Q_OBJECT

public:
    bool isBusy() const { return m_busy; }

public Q_SLOTS:
    void reject() override;

protected:
    using CardDialog::CardDialog;

    // The request came back: done closes the dialog, a refusal goes to showRefusal in the hiring's words.
    void answered(const Api::Result<> &answer);
    // Shows the text under the fields and brings it into view.
    virtual void showRefusal(const QString &text) = 0;

    bool m_busy = false;
};

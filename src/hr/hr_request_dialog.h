#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "core/ui/card_dialog.h"

#include <functional>
#include <optional>

// A dialog that sends a request of the hiring route (hiring, dismissal): while the request is on its way
// "Отмена" and Escape wait; the server's answer either closes the dialog or is shown under the fields.
class HrRequestDialog : public CardDialog
{
    Q_OBJECT

public:
    // The request this dialog sent, or the one its fields make now, is under way, from this dialog or one
    // closed since.
    bool isBusy() const;

public Q_SLOTS:
    void reject() override;

protected:
    using CardDialog::CardDialog;

    using Request = std::function<QCoro::Task<Api::Result<>>(Api::Flight &)>;
    // Sends the request as the one action about `key`, wherever it was started: while the same one is out
    // (this dialog's or a reopened one's) nothing is sent. One that got no answer is looked for with `look`
    // before anything is said: found, it closes the dialog as done.
    QCoro::Task<> send(Api::ActionKey key, Request request, Api::DoneLook look);
    // The request came back: done closes the dialog, a refusal goes to showRefusal in the hiring's words.
    void answered(const Api::Result<> &answer);
    // Shows the text under the fields and brings it into view.
    virtual void showRefusal(const QString &text) = 0;
    // The request the fields make now, as sent: a reopened dialog of the same one shows it under way.
    virtual Api::ActionKey shownKey() const = 0;
    virtual void refresh() = 0;
    // Keeps the dialog told of its requests in the register; called once its controls are built.
    void followRequests();

private:
    std::optional<Api::ActionKey> m_sent;
};

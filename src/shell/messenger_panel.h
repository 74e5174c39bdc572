#pragma once

#include "messenger/messenger_screen.h"
#include "shell/home_panel.h"

#include <QCoro/QCoroTask>

// The messenger tile: the look of a section tile, with the unread total in a red pill beside the title.
class MessengerPanel : public HomePanel
{
    Q_OBJECT

public:
    MessengerPanel(const QString &email, MessengerRights rights, QWidget *parent = nullptr);

    struct TestSeam; // defined by the tests alone

protected:
    QString pillText() const override;
    void showEvent(QShowEvent *event) override;

private:
    // The pill's text for an unread total: none below 1, the number up to 99, "99+" above.
    static QString pillFor(int unread);
    QCoro::Task<> open();

    QString m_email;
    MessengerRights m_rights;
    bool m_listening = false;
};

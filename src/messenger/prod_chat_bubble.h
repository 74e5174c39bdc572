#pragma once

#include "core/records/prod_chat_api.h"
#include "shared/chat/message_bubble.h"

// One message of the discussion, at the left whoever wrote it: avatar, name and time, the text and the
// attachment. An own message that the server can delete asks for it on a right click or a long press.
class ProdChatBubble : public MessageBubble
{
    Q_OBJECT

public:
    ProdChatBubble(const ProdChatMsg &message, qint64 taskId, bool own, QWidget *parent = nullptr);

    bool deletable() const { return m_deletable; }

Q_SIGNALS:
    void deleteRequested(qint64 messageId);

private:
    static Actions actionsOf(ProdChatBubble *self, qint64 id);

    bool m_deletable;
};

namespace prodchat {

// "05.03.2026   09:07" in local time; "" for no time.
QString stampText(qint64 ms);
// Whether a message is the user's own: e-mails compared trimmed and in lower case.
bool isOwn(const QString &authorEmail, const QString &actorEmail);

} // namespace prodchat

/*
 * Turns one discussion message into the settings of the shared message bubble and adds the request
 * to delete it. The bubble deletes nothing itself: both gestures end in deleteRequested with the
 * message's id.
 */
#include "messenger/prod_chat_bubble.h"

#include "core/ui/theme.h"
#include "messenger/chat_attachments.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLongPressMs = 600;

} // namespace

namespace prodchat {

QString stampText(qint64 ms)
{
    // Zero and negative times mean no time; without this a missing one would show as a date around
    // 1970.
    if (ms < 1)
        return {};
    return QDateTime::fromMSecsSinceEpoch(ms).toString(u"dd.MM.yyyy   HH:mm"_s);
}

bool isOwn(const QString &authorEmail, const QString &actorEmail)
{
    // "Me@Host " and "me@host" count as the same author.
    return authorEmail.trimmed().toLower() == actorEmail.trimmed().toLower();
}

} // namespace prodchat

// Deletion needs an own message with an id of at least 1; an own message with id 0 gets just the
// hold time. m_deletable repeats that condition, so the two must change together. The bubble is
// not yet built when actionsOf gets its pointer, which is why that method is static and merely
// stores it.
ProdChatBubble::ProdChatBubble(const ProdChatMsg &message, qint64 taskId, bool own, QWidget *parent)
    : MessageBubble(
          {.margins = {14, 6, 14, 6},
           .spacing = 10,
           .headerSpacing = 8,
           .nameFont = Theme::bodyFont(13, QFont::Bold),
           .timeFont = Theme::bodyFont(11),
           .timeColor = Theme::mix(Theme::kTextSecondary, Theme::kSurface, 0.3),
           .textFont = Theme::bodyFont(14),
           .textFlags = Qt::TextSelectableByMouse,
           // The deletion's right click reaches the bubble through the text as well.
           .textMenu = Qt::NoContextMenu},
          {.authorEmail = message.authorEmail,
           .authorName = message.authorName,
           .shownName = message.authorName.isEmpty() ? message.authorEmail : message.authorName,
           .nameColor = own ? Theme::kAccent : Theme::kText,
           .time = prodchat::stampText(message.createdAt),
           .text = message.text,
           .attachment = message.fileId > 0
                             ? new ChatAttachment(ApiClient::prodChatFileUrl(taskId, message.fileId),
                                                  message.fileName, message.fileExt, message.fileSize)
                             : nullptr},
          own && message.id >= 1 ? actionsOf(this, message.id) : Actions{.holdMs = kLongPressMs}, parent),
      m_deletable(own && message.id >= 1)
{}

// A right click or a long press asks to delete the message.
MessageRow::Actions ProdChatBubble::actionsOf(ProdChatBubble *self, qint64 id)
{
    // The lambdas keep a bare pointer, so they must not be called after the bubble is gone.
    return {.menu = [self, id](const QPoint &) { Q_EMIT self->deleteRequested(id); },
            .longPress = [self, id] { Q_EMIT self->deleteRequested(id); },
            .holdMs = kLongPressMs};
}

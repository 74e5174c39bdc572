#include "messenger/prod_chat_bubble.h"

#include "core/ui/elided_label.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/theme.h"
#include "messenger/chat_attachments.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAvatar = 30;
constexpr int kLongPressMs = 600;

} // namespace

namespace prodchat {

QString _dt(qint64 ms)
{
    if (ms < 1)
        return {};
    return QDateTime::fromMSecsSinceEpoch(ms).toString(u"dd.MM.yyyy   HH:mm"_s);
}

bool isOwn(const QString &authorEmail, const QString &actorEmail)
{
    return authorEmail.trimmed().toLower() == actorEmail.trimmed().toLower();
}

} // namespace prodchat

ProdChatBubble::ProdChatBubble(const ProdChatMsg &message, qint64 taskId, bool own, QWidget *parent)
    : MessageRow(own && message.id >= 1 ? actionsOf(this, message.id) : Actions{.holdMs = kLongPressMs},
                 parent),
      m_deletable(own && message.id >= 1)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(10);
    row->addWidget(new QAvatar(message.authorEmail, message.authorName, kAvatar, true, this), 0,
                   Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    const QString author = message.authorName.isEmpty() ? message.authorEmail : message.authorName;
    auto *name = new ElidedLabel(author, this);
    name->setObjectName(u"author"_s);
    name->setFont(Theme::bodyFont(13, QFont::Bold));
    name->setStyleSheet(u"color: %1;"_s.arg(Theme::css(own ? Theme::kAccent : Theme::kText)));
    head->addWidget(name, 1);
    auto *time = plainLabel(prodchat::_dt(message.createdAt), this);
    time->setObjectName(u"time"_s);
    time->setFont(Theme::bodyFont(11));
    time->setStyleSheet(
        u"color: %1;"_s.arg(Theme::css(Theme::mix(Theme::kTextSecondary, Theme::kSurface, 0.3))));
    head->addWidget(time);
    column->addLayout(head);

    if (!message.text.isEmpty()) {
        auto *text = plainLabel(message.text, this);
        text->setObjectName(u"text"_s);
        text->setWordWrap(true);
        text->setFont(Theme::bodyFont(14));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The deletion's right click reaches the bubble through the text as well.
        text->setContextMenuPolicy(Qt::NoContextMenu);
        column->addWidget(text);
    }
    if (message.fileId > 0) {
        const QString url = ApiClient::prodChatFileUrl(taskId, message.fileId);
        column->addWidget(new ChatAttachment(url, message.fileName, message.fileExt, message.fileSize, this),
                          0, Qt::AlignLeft);
    }
    row->addLayout(column, 1);
}

// A right click or a long press asks to delete the message.
MessageRow::Actions ProdChatBubble::actionsOf(ProdChatBubble *self, qint64 id)
{
    return {.menu = [self, id](const QPoint &) { Q_EMIT self->deleteRequested(id); },
            .longPress = [self, id] { Q_EMIT self->deleteRequested(id); },
            .holdMs = kLongPressMs};
}

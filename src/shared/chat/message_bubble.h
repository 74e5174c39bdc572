#pragma once

#include "shared/chat/message_row.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

// One message with its author: the avatar, the name and time, then an optional quote, the text and the
// attachment. Each chat gives its look and builds the quote and the attachment it knows.
class MessageBubble : public MessageRow
{
    Q_OBJECT

public:
    // The avatar beside the whole message, or at the start of the name's line.
    enum class Avatar { beside, inHeader };

    struct Look
    {
        QString name;
        Avatar avatar = Avatar::beside;
        int avatarPx = 30;
        QMargins margins;
        int spacing = 8;       // between the avatar and the message
        int headerSpacing = 6; // between the name, the time and the edit mark
        int columnSpacing = 3;
        QFont nameFont;
        bool nameElided = true; // a name too long for its line ends in "…"
        QFont timeFont;
        QColor timeColor;
        QString timeName = QStringLiteral("time");
        QFont textFont;
        QColor textColor; // invalid: the chat's own
        QString textName = QStringLiteral("text");
        QString textStyle;
        Qt::TextInteractionFlags textFlags = Qt::NoTextInteraction;
        Qt::ContextMenuPolicy textMenu = Qt::DefaultContextMenu;
        Qt::Alignment attachment = Qt::AlignLeft;
    };

    struct Content
    {
        QString authorEmail;
        QString authorName; // for the avatar
        QString shownName;
        QColor nameColor;
        QString time;
        bool edited = false;
        QWidget *quote = nullptr;
        QString text;
        QWidget *attachment = nullptr;
    };

    MessageBubble(const Look &look, const Content &content, Actions actions, QWidget *parent = nullptr);
};

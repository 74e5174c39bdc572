#pragma once

#include "shared/chat/message_row.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

class BubbleFrame;

// One message with its author: the avatar, the name and time, an optional quote, the text and the
// attachment. Each chat gives its look and builds the quote and the attachment it knows.
class MessageBubble : public MessageRow
{
    Q_OBJECT

public:
    // The avatar beside the whole message, or at the start of the name's line.
    enum class Avatar { beside, inHeader };

    enum class Shape {
        // The name and time on a line of their own, the quote, the text and the attachment under it.
        open,
        // The quote, the attachment and the text in a rounded frame, the name over it and the time under
        // it; the user's own message stands at the right, without avatar and name.
        framed,
    };

    struct Look
    {
        QString name;
        Shape shape = Shape::open;
        Avatar avatar = Avatar::beside;
        int avatarPx = 30;
        bool onlineDot = true; // the avatar marks a colleague who is online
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
        QString shownName;  // framed: none, no name line
        QColor nameColor;
        QString time;
        bool edited = false;
        QWidget *quote = nullptr;
        QString text;
        QWidget *attachment = nullptr;
        // Framed only.
        bool own = false;
        bool highlighted = false;
        QWidget *status = nullptr;  // after the time and the edit mark (whether the others have read it)
        QWidget *leading = nullptr; // before the avatar, centred on the message (a selection mark)
        QWidget *above = nullptr;   // over the whole message (the day it opens)
    };

    MessageBubble(const Look &look, const Content &content, Actions actions, QWidget *parent = nullptr);

    // Framed: the frame fades into the highlighted look and back.
    void setHighlighted(bool highlighted);

private:
    void layOpen(const Look &look, const Content &content);
    void layFramed(const Look &look, const Content &content);

    bool m_own = false;
    BubbleFrame *m_frame = nullptr;
};

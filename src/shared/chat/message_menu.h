#pragma once

#include <QList>
#include <QString>

// One entry of a chat's message menu: the value it answers and its label.
struct ChatMenuEntry
{
    QString value; // "copy", "select", "reply", "edit", "paste", "delete"
    QString label;
};

// What a chat knows of one message and its user when it opens the message menu.
struct MessageMenuFacts
{
    bool hasText = false;
    bool canReply = false; // a message with text can always be answered; a chat may allow others too
    bool own = false;
    bool canDelete = false;
};

// The message menu, in order: "Копировать" and "Изменить" (own messages) need a text, "Ответить" an
// answerable message, "Удалить сообщение" the right to delete.
QList<ChatMenuEntry> messageMenuEntries(const MessageMenuFacts &facts);

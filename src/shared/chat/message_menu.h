#pragma once

#include <QIcon>
#include <QPoint>

#include <functional>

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

// Opens the message menu at `at` (a popup of parent, "messageMenu"): an action per entry with the icon
// iconOf gives its value, the value as the action's data; a pick hands the value to onPick.
void popupMessageMenu(QWidget *parent, const QList<ChatMenuEntry> &entries, const QString &style,
                      const std::function<QIcon(const QString &value)> &iconOf,
                      std::function<void(const QString &value)> onPick, const QPoint &at);

// "Копировать": the message's text to the clipboard and "Скопировано" on context.
void copyMessageText(QWidget *context, const QString &text);

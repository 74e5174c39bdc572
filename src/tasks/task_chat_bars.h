#pragma once

#include <QString>

#include <functional>

class QWidget;

// The strips above the task chat's input, and the quote inside a bubble.

// "Выбрано сообщений: n" with "Копировать" (off at 0) and "Отмена".
QWidget *chatSelectBar(int count, std::function<void()> onCopy, std::function<void()> onCancel);
// "Изменение сообщения" over the text as it was before the edit.
QWidget *chatEditBar(const QString &text, std::function<void()> onCancel);
// "Ответ: " + name ("сообщение" for no name) over the answered line.
QWidget *chatReplyBar(const QString &name, const QString &line, std::function<void()> onCancel);
// The answered message inside a bubble; nullptr when both texts are empty.
QWidget *chatQuoteInBubble(const QString &replyName, const QString &replyText);

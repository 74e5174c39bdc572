#pragma once

#include "shared/chat/chat_days.h"

#include <QList>
#include <QWidget>

#include <functional>

// The line with the day's label between messages of different days.
class ChatDaySeparator : public QWidget
{
    Q_OBJECT

public:
    explicit ChatDaySeparator(qint64 atMs, QWidget *parent = nullptr);
};

// The widget of one of a chat's day rows: the separator of its message's day, or what `build` makes of the
// message.
template <typename Message>
QWidget *dayRowWidget(const DayRow &row, const QList<Message> &messages, qint64 Message::*time,
                      const std::function<QWidget *(const Message &)> &build)
{
    const Message &message = messages.at(row.message);
    if (row.separator)
        return new ChatDaySeparator(message.*time);
    return build(message);
}

#pragma once

#include "tasks/task_chat.h"

// The chat's steps as its buttons, keys, menu and drop area start them, and what it holds behind its bars and
// bubbles.
struct TaskChat::TestSeam
{
    static QCoro::Task<> sendChat(TaskChat &chat) { return chat.sendChat(); }
    static QCoro::Task<> choose(TaskChat &chat, QString value, ChatMsg message)
    {
        return chat.choose(std::move(value), std::move(message));
    }
    static QCoro::Task<> attachFile(TaskChat &chat) { return chat.attachFile(); }
    static QCoro::Task<> dropToChat(TaskChat &chat, QStringList paths)
    {
        return chat.dropToChat(std::move(paths));
    }

    static std::optional<ChatMsg> replyTo(const TaskChat &chat) { return chat.replyTo(); }
    static std::optional<ChatMsg> editMsg(const TaskChat &chat) { return chat.editMsg(); }
    static bool selectMode(const TaskChat &chat) { return chat.selectMode(); }
    static QSet<qint64> selectedIds(const TaskChat &chat) { return chat.selectedIds(); }
    static int bubblesBuilt(const TaskChat &chat) { return chat.bubblesBuilt(); }
};

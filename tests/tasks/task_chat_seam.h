#pragma once

#include "tasks/task_chat.h"

// What the chat holds behind its bars and bubbles, and the drop its drop area hands over.
struct TaskChat::TestSeam
{
    static std::optional<ChatMsg> editMsg(const TaskChat &chat) { return chat.editMsg(); }
    static bool selectMode(const TaskChat &chat) { return chat.selectMode(); }
    static int bubblesBuilt(const TaskChat &chat) { return chat.bubblesBuilt(); }
    static QCoro::Task<> dropToChat(TaskChat &chat, QStringList paths)
    {
        return chat.dropToChat(std::move(paths));
    }
};

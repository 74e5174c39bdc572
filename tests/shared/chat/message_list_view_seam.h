#pragma once

#include "shared/chat/message_list_view.h"

#include <algorithm>

struct MessageListView::TestSeam
{
    // How many rows have a widget now: the list builds only those near the view.
    static int builtCount(const MessageListView &list)
    {
        return int(std::count_if(list.m_rows.cbegin(), list.m_rows.cend(),
                                 [](const Row &row) { return row.widget; }));
    }
    static int rowTop(MessageListView &list, int row) { return list.rowTop(row); }
};

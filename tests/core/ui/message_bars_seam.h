#pragma once

#include "core/ui/message_bars.h"

// The bars waiting behind the one showing, and its time left, as the tests read them; and a way to take them
// all away.
struct MessageBars::TestSeam
{
    static int queuedCount(const MessageBars &bars) { return int(bars.m_queue.size()); }
    // In milliseconds; -1 when none shows.
    static int remainingMs(const MessageBars &bars)
    {
        return bars.m_current ? bars.m_timer.remainingTime() : -1;
    }
    // Takes away the bar showing and those waiting, as if their time had run out.
    static void dropAll(MessageBars &bars)
    {
        bars.m_queue.clear();
        bars.dropCurrent();
    }
};

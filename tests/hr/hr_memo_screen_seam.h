#pragma once

#include "core/ui/read_state.h"
#include "hr/hr_memo_screen.h"

// What the memo tests read of the screen beyond its widgets: the list as read, and where its read stands.
struct HrMemoScreen::TestSeam
{
    static const HrMemoList &memoList(const HrMemoScreen &screen) { return screen.m_list; }
    static bool isLoading(const HrMemoScreen &screen) { return screen.m_read.underWay(); }
    // The failed first load's text in place of the list ("" when the list loaded).
    static QString loadError(const HrMemoScreen &screen)
    {
        return screen.m_read.stage() == ReadStatus::Stage::FailedFirst ? screen.m_read.failure().words
                                                                       : QString();
    }
};

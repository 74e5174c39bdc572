#pragma once

#include "hr/hr_hire_card_screen.h"

// Which request a card was opened on, and whether its first read is still out, as the tests read them.
struct HrHireCardScreen::TestSeam
{
    static qint64 requestId(const HrHireCardScreen &card) { return card.requestId; }
    static bool isLoading(const HrHireCardScreen &card)
    {
        return card.m_card.stage() == ReadStatus::Stage::Reading;
    }
};

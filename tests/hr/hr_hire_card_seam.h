#pragma once

#include "hr/hr_hire_card_screen.h"

// Which request a card was opened on, as the tests read it.
struct HrHireCardScreen::TestSeam
{
    static qint64 requestId(const HrHireCardScreen &card) { return card.requestId; }
};

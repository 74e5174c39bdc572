#pragma once

#include "core/ui/read_state.h"
#include "procurement/supply_chat_panel.h"

// Whether the discussion's read is out.
struct SupplyChatPanel::TestSeam
{
    static bool isLoading(const SupplyChatPanel &panel) { return panel.m_read.underWay(); }
};

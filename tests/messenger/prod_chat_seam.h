#pragma once

#include "messenger/prod_chat.h"

// Whether the discussion still waits for its first answer.
struct ProdChatDialog::TestSeam
{
    static bool isLoading(const ProdChatDialog &panel) { return panel.reading(); }
};

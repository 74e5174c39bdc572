#pragma once

#include "core/realtime/delayed_reload.h"

struct DelayedReload::TestSeam
{
    // A reload waits for its delay to pass.
    static bool isPending(const DelayedReload &reload) { return reload.isPending(); }
};

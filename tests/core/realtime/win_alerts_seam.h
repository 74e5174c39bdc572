#pragma once

#include "core/realtime/win_alerts.h"

struct WinAlerts::TestSeam
{
    // Puts a recording platform in place before init().
    static void usePlatform(AlertPlatform *platform) { WinAlerts::usePlatform(platform); }
    static QString badgeAsset(int count) { return WinAlerts::badgeAsset(count); }
};

#include "core/win_alerts.h"

// Placeholder until desktop notifications land.
QCoro::Task<> WinAlerts::init() { co_return; }

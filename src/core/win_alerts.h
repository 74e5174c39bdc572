#pragma once

#include <QCoro/QCoroTask>

// Desktop notifications and the taskbar badge.
class WinAlerts
{
public:
    static QCoro::Task<> init();
};

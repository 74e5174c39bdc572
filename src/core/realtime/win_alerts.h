#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

class AlertPlatform;

// Desktop notifications and the taskbar badge. The realtime bus is the only caller for both; start-up sets
// the notifications up once in the main window.
class WinAlerts
{
public:
    static constexpr auto kAppName = "QUILMO-2";
    static constexpr int kRemembered = 20;

    // Called when the user clicks a notification: its route, task id and chat id.
    static inline std::function<void(const QString &route, qint64 taskId, qint64 chatId)> onClick;

    static QCoro::Task<> init();
    static QCoro::Task<> toast(QString title, QString body, QString route = QString(), qint64 taskId = 0,
                               qint64 chatId = 0);
    // Closes the remembered notifications (those dropped by the limit stay on screen).
    static QCoro::Task<> clearShown();
    static QCoro::Task<> setBadge(int count);
    // Removes the badge; the notifications on screen stay.
    static QCoro::Task<> clear();
    // Logout: every notification of the session leaves the screen and a late click on one opens nothing.
    static void endSession();

    // "N событие/события/событий".
    static QString tooltip(int count);
    // Back to the state of a fresh process (tests).
    static void reset();

    struct TestSeam; // defined by the tests alone

private:
    // The badge icon for a count: "" for none, badge_1 ... badge_9, badge_more.
    static QString badgeAsset(int count);

    // The platform that shows them; init() takes the desktop's own unless one is set before it.
    static void usePlatform(AlertPlatform *platform);
};

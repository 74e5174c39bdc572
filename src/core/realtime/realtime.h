#pragma once

#include "core/realtime/observable_int.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

// The process-wide push layer: one WebSocket to /ws while a user is logged in, a revision counter per area
// that the open screens of that area listen to, the set of users online, and the unread counts behind the
// desktop notifications and the taskbar badge. Everything runs on the user-interface thread.
class Realtime
{
public:
    static inline ObservableInt chatsRev;
    static inline ObservableInt deskRev;
    static inline ObservableInt supplyRev;
    static inline ObservableInt prodRev;
    static inline ObservableInt hrRev;
    static inline ObservableInt cashRev;
    static inline ObservableInt serviceRev;
    static inline ObservableInt logiRev;
    static inline ObservableInt notifRev;
    static inline ObservableInt avatarRev;
    static inline ObservableInt presenceRev;
    static inline ObservableInt chatTaskRev;
    // Not a revision: the messenger unread total of the latest count refresh.
    static inline ObservableInt msgUnread;

    // The task id of the latest "chat-updated:" event; null before the first.
    static inline QString chatTaskId;
    // Set once in the separate messenger window: no desktop notifications and no badge there.
    static inline bool secondaryWindow = false;

    static void start(const QString &email);
    static QCoro::Task<> stop();
    static bool isOnline(const QString &email);
    // A count refresh, coalesced with any other asked for within the count delay.
    static void refreshCountsNow();
    // The push channel's address: the server base URL with "https" made "wss" (anything else "ws"), plus
    // "/ws". The notification bells open their own sockets there too.
    static QUrl socketUrl();

    // The bus's waiting times; tests shorten them instead of sleeping.
    struct Intervals
    {
        std::chrono::milliseconds retry{3000};
        std::chrono::milliseconds ping{40000};
        std::chrono::milliseconds countDelay{500};
    };
    static void setIntervals(const Intervals &intervals);
    // How long a lost push socket waits before it is opened again: the bus's own and a tile's.
    static std::chrono::milliseconds retryInterval();

    struct TestSeam; // defined by the tests alone

private:
    // Whether anything will still go out by itself: a count refresh or avatar reload waiting for its delay or
    // under way, or a reconnection waiting for its retry. The tests wait for this to turn false instead of
    // waiting a while to see that nothing follows.
    static bool hasWaitingWork();
};

#pragma once

#include "core/notifications/notif_list.h"
#include "core/notifications/notification_bell.h"

// What the bell and its list hold, as the tests read it.
struct NotificationBell::TestSeam
{
    static int unreadCount(const NotificationBell &bell) { return bell.unreadCount(); }
    static QString shownBadge(const NotificationBell &bell) { return bell.shownBadge(); }
    static bool isDropdownOpen(const NotificationBell &bell) { return bell.isDropdownOpen(); }
    // The open dropdown's list (nullptr when closed).
    static NotifList *dropdownList(const NotificationBell &bell) { return bell.dropdownList(); }
    // A read that an event asked for waits, is under way or is queued.
    static bool isReading(const NotificationBell &bell) { return bell.isReading(); }
};

struct NotifList::TestSeam
{
    static bool showsSpinner(const NotifList &list) { return list.showsSpinner(); }
    static bool showsEmpty(const NotifList &list) { return list.showsEmpty(); }
    // The failure the list says in place of its rows ("" when it says none).
    static QString failure(const NotifList &list) { return list.failureText(); }
};

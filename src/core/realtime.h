#pragma once

#include <QObject>
#include <QString>

// The realtime bus: one WebSocket to /ws, revision counters per area, presence and unread counts.
class Realtime : public QObject
{
    Q_OBJECT

public:
    static Realtime &instance();

    static void start(const QString &email);
    static void stop();
    static inline bool secondaryWindow = false;
};

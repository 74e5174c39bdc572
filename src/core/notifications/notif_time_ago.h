#pragma once

#include <QDateTime>
#include <QString>

// How long ago a notification came, in the words of the bell and the list: "только что", "N мин. назад",
// "N ч. назад" (same day), "вчера" or the date as dd.mm.yyyy. createdAt is epoch milliseconds; below 1 gives
// "". now is the local time to compare with.
QString notifTimeAgo(qint64 createdAt, const QDateTime &now);

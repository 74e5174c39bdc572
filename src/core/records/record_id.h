#pragma once

#include <QJsonValue>

// The server's id of a record: a whole number above 0, written as a number or as its digits. Anything else
// (missing, null, "abc", 0, -7, 2.5, true, "0x1F") did not read and gives 0. A record whose id did not read
// is shown as it came but is no record to act on: it matches no other record by that id, a list does not
// merge it with another, and no action is sent about it.
qint64 readId(const QJsonValue &value);

inline bool idRead(qint64 id)
{
    return id > 0;
}

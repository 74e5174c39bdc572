#pragma once

#include "core/net/result.h"

#include <QList>
#include <QString>

// What an editor of a server list knows of its reads. A failed reload keeps the rows that were shown: an
// outage must not read as an empty list.
template <class T> struct AdminListRead
{
    QList<T> entries;
    bool loading = true;
    bool loaded = false;   // a read has succeeded once
    bool answered = false; // the latest read that failed came back as the server's answer, not as none

    // Takes a finished read. Answers true when it failed after an earlier success: the rows stay, and the
    // screen tells the user that the reload failed (failedRefreshText).
    bool take(const Api::Result<QList<T>> &read)
    {
        loading = false;
        if (!read) {
            answered = read.error().answered();
            return loaded;
        }
        entries = *read;
        loaded = true;
        return false;
    }
};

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
    bool loaded = false; // a read has succeeded once

    // Takes a finished read. Answers true when it failed after an earlier success: the rows stay, and the
    // screen tells the user that the reload failed.
    bool take(const Api::Result<QList<T>> &read)
    {
        loading = false;
        if (!read)
            return loaded;
        entries = *read;
        loaded = true;
        return false;
    }
};

// The passing note of a failed reload (a failed first read is told in the list's place, see AdminListArea).
inline QString adminListReloadFailed()
{
    return QStringLiteral("Не удалось обновить список. Нет связи с сервером.");
}

#pragma once

#include "core/net/action.h"
#include "core/net/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// A group of stored files, or one project's drawing folder, as the server reports it.
struct StorageEntry
{
    QString key;
    QString title;
    qint64 bytes = 0;
    qint64 files = 0;
    bool garbage = false; // the folder's project no longer exists

    static StorageEntry fromJson(const QJsonObject &object);
};

// What the server's room is used by.
struct StorageSummary
{
    qint64 diskTotal = 0;
    qint64 diskFree = 0;
    qint64 dbBytes = 0;
    QList<StorageEntry> groups;
    QList<StorageEntry> projects;
    qint64 garbageCount = 0;
    qint64 garbageBytes = 0;

    // Nothing when a part of the answer has the wrong shape (a text for `disk`, a number among the groups).
    static std::optional<StorageSummary> fromJson(const QJsonObject &object);
    // The database and every file group together.
    qint64 dataBytes() const;
};

// What a cleanup removed: folders and their bytes.
struct StorageCleanup
{
    qint64 removed = 0;
    qint64 bytes = 0;
};

// A size for people: "0" below one byte, else one of Б, КБ, МБ, ГБ, ТБ with one decimal below 100 in the
// larger units (as 1,5 КБ).
QString prettyBytes(qint64 bytes);

namespace ApiClient {

// GET /storage/summary?email= (90 s): only a 200 whose object has `ok` true is read. A missing right (a 403,
// or `ok` not true) is a refusal, told apart from an outage.
QCoro::Task<Api::Result<StorageSummary>> storageSummary(QString email);
// POST /storage/cleanup (120 s): removes the folders of projects that no longer exist.
QCoro::Task<Api::Result<StorageCleanup>> storageCleanup(Api::Flight &flight, QString email);
// The read that settles a cleanup sent without an answer: the server counts no garbage folders any more.
Api::DoneLook storageCleanedLook(QString email);

} // namespace ApiClient

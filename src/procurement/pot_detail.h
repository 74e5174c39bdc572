#pragma once

#include "core/net/api_json.h"
#include "core/net/read_value.h"
#include "core/net/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// One top-up of a supplier's balance, or one work paid from it: a supply task.
struct PotEntry
{
    qint64 taskId = 0;    // 0 or less: no task to open
    qint64 quilmoNum = 0; // below 1: the task has no number
    QString title;
    Api::Read<double> summa; // for a work, 0 or less while its documents have not arrived
    qint64 createdAt = 0;

    static PotEntry fromJson(const QJsonObject &json);
};

// One manual correction of a balance.
struct PotAdjust
{
    qint64 id = 0;
    Api::Read<double> summa; // signed: below 0 takes off
    QString comment;
    qint64 createdAt = 0;
    QString authorName;

    static PotAdjust fromJson(const QJsonObject &json);
};

// The statement of one supplier's balance.
struct PotDetail
{
    QString key;
    QString supplier;
    Api::Read<double> toppedUp;
    Api::Read<double> spent;
    qint64 inWork = 0;
    Api::Read<double> balance;
    QList<PotEntry> inflows;
    QList<PotEntry> outflows;
    QList<PotAdjust> adjusts;

    // Nothing when a list of entries is not a list of objects: a statement is never shown with rows missing.
    static std::optional<PotDetail> fromJson(const QJsonObject &json);
};

namespace ApiClient {

// Tries GET /supply/pot?key=… and then GET /supply/pot/<key>; the failure is that of the last attempt.
QCoro::Task<Api::Result<PotDetail>> potDetail(QString key);
// POSTs the fields with actorEmail added last.
QCoro::Task<Api::Result<>> _potPost(QString path, Api::JsonBody fields, QString actorEmail);
// summa: the signed amount with two decimals ("-5000.00").
QCoro::Task<Api::Result<>> potAdjust(QString key, QString summa, QString comment, QString actorEmail);
QCoro::Task<Api::Result<>> potAdjustDelete(qint64 id, QString key, QString actorEmail);
QCoro::Task<Api::Result<>> potZero(QString key, QString actorEmail);
QCoro::Task<Api::Result<>> potZeroAll(QString actorEmail);

} // namespace ApiClient

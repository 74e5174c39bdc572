#pragma once

#include "core/net/action.h"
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
// A correction sent by its flight; the fields end with actorEmail.
QCoro::Task<Api::Result<>> _potPost(Api::Flight &flight, Api::ActionRequest request);
// summa: the signed amount with two decimals ("-5000.00").
QCoro::Task<Api::Result<>> potAdjust(Api::Flight &flight, QString key, QString summa, QString comment,
                                     QString actorEmail);
QCoro::Task<Api::Result<>> potAdjustDelete(Api::Flight &flight, qint64 id, QString key, QString actorEmail);
QCoro::Task<Api::Result<>> potZero(Api::Flight &flight, QString key, QString actorEmail);
QCoro::Task<Api::Result<>> potZeroAll(Api::Flight &flight, QString actorEmail);

// Reads that show a correction made when no answer came: the statement holds an adjustment of that sum and
// comment beside the `known` ones; no longer holds adjustment `id`; holds nothing from before the zeroing;
// every balance stands at zero.
Api::DoneLook potAdjustedLook(QString key, QList<qint64> known, QString summa, QString comment);
Api::DoneLook potAdjustRemovedLook(QString key, qint64 id);
Api::DoneLook potZeroedLook(QString key);
Api::DoneLook potsZeroedLook();

} // namespace ApiClient

#pragma once

#include "core/records/list_read.h"
#include "finance/price_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// A change the server may refuse: `noAnswer` tells an unreachable server from a refusal.
struct PriceSyncResult
{
    int added = -1; // -1: not done
    bool noAnswer = false;
};
struct PriceImportResult
{
    std::optional<PriceImportCounts> counts; // nothing: not done
    bool noAnswer = false;
};

// The purchase price list on the server. No operation raises to its caller or retries.
namespace ApiClient {

// GET /cost/prices?section= (20 s).
QCoro::Task<ListRead<PriceItem>> priceList(QString section);
// POST /cost/price {section, material, thickness, price, actorEmail} (20 s): "" when saved, else the
// answer's `error`, or "error" when it has none or the request failed.
QCoro::Task<QString> priceSave(QString material, QString thickness, QString actorEmail, QString section,
                               double price);
// POST /cost/price/delete {id, actorEmail} (20 s).
QCoro::Task<bool> priceDelete(qint64 id, QString actorEmail);
// GET /cost/price/<id>/history (20 s).
QCoro::Task<ListRead<PriceHistoryItem>> priceHistory(qint64 id);
// POST /cost/prices/sync {actorEmail} (120 s): the number of rows added.
QCoro::Task<PriceSyncResult> priceSync(QString actorEmail);
// POST /cost/prices/import {section, actorEmail, items} (120 s).
QCoro::Task<PriceImportResult> priceImport(QList<PriceImportItem> items, QString actorEmail, QString section);

} // namespace ApiClient

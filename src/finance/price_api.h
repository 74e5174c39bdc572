#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "finance/price_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// The purchase price list on the server. No operation raises to its caller or retries; a change is done
// when its answer says `ok` true, whatever the status.
namespace ApiClient {

// GET /cost/prices?section= (20 s).
QCoro::Task<Api::Result<QList<PriceItem>>> priceList(QString section);
// POST /cost/price {section, material, thickness, price, actorEmail} (20 s): a refusal without a code, or
// with an empty one, carries the code "error".
QCoro::Task<Api::Result<>> priceSave(Api::Flight &flight, QString material, QString thickness,
                                     QString actorEmail, QString section, double price);
// POST /cost/price/delete {id, actorEmail} (20 s).
QCoro::Task<Api::Result<>> priceDelete(Api::Flight &flight, qint64 id, QString actorEmail);
// GET /cost/price/<id>/history (20 s), read as the list.
QCoro::Task<Api::Result<QList<PriceHistoryItem>>> priceHistory(qint64 id);
// POST /cost/prices/sync {actorEmail} (120 s): the number of rows added.
QCoro::Task<Api::Result<int>> priceSync(Api::Flight &flight, QString actorEmail);
// POST /cost/prices/import {section, actorEmail, items} (120 s).
QCoro::Task<Api::Result<PriceImportCounts>> priceImport(Api::Flight &flight, QList<PriceImportItem> items,
                                                        QString actorEmail, QString section);
// The reads that settle a change sent without an answer, each a read of the section's list: it holds the
// price of that material and thickness; it no longer holds the row; it holds every price of the file.
Api::DoneLook priceHeldLook(QString section, QString material, QString thickness, double price);
Api::DoneLook priceGoneLook(QString section, qint64 id);
Api::DoneLook pricesImportedLook(QString section, QList<PriceImportItem> items);

} // namespace ApiClient

#include "finance/price_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/api_json.h"
#include "core/records/record_list.h"
#include "finance/cost_api.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A change's refusal that names no code, or an empty one, is "error".
const Api::ReadRule kChangeRule{.missingCode = u"error"_s, .emptyCodeIsMissing = true};

} // namespace

namespace ApiClient {

QCoro::Task<Api::Result<QList<PriceItem>>> priceList(QString section)
{
    const QString path = Api::withQuery(u"/cost/prices"_s, {{u"section"_s, section}});
    const Api::Reply reply = co_await Api::get(path, 20s);
    co_return readList<PriceItem>(reply, u"prices", kCostListRule);
}

QCoro::Task<Api::Result<>> priceSave(Api::Flight &flight, QString material, QString thickness,
                                     QString actorEmail, QString section, double price)
{
    const Api::JsonBody body{{u"section"_s, section},
                             {u"material"_s, material},
                             {u"thickness"_s, thickness},
                             {u"price"_s, price},
                             {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(u"/cost/price"_s, body, 20s));
    co_return Api::readAction(reply, kChangeRule);
}

QCoro::Task<Api::Result<>> priceDelete(Api::Flight &flight, qint64 id, QString actorEmail)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/cost/price/delete"_s, body, 20s));
    co_return Api::readAction(reply, kChangeRule);
}

QCoro::Task<Api::Result<QList<PriceHistoryItem>>> priceHistory(qint64 id)
{
    const QString path = u"/cost/price/"_s + QString::number(id) + u"/history"_s;
    const Api::Reply reply = co_await Api::get(path, 20s);
    co_return readList<PriceHistoryItem>(reply, u"history", kCostListRule);
}

QCoro::Task<Api::Result<int>> priceSync(Api::Flight &flight, QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/cost/prices/sync"_s, body, 120s));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kChangeRule);
    co_return answer.map([](const QJsonObject &synced) { return Api::asInt32(synced.value(u"added")); });
}

QCoro::Task<Api::Result<PriceImportCounts>> priceImport(Api::Flight &flight, QList<PriceImportItem> items,
                                                        QString actorEmail, QString section)
{
    QList<Api::JsonBody> rows;
    rows.reserve(items.size());
    for (const PriceImportItem &item : items) {
        rows.append(Api::JsonBody{
            {u"material"_s, item.material}, {u"thickness"_s, item.thickness}, {u"price"_s, item.price}});
    }
    Api::JsonBody body{{u"section"_s, section}, {u"actorEmail"_s, actorEmail}};
    body.add(u"items"_s, rows);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/cost/prices/import"_s, body, 120s));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kChangeRule);
    co_return answer.map([](const QJsonObject &counts) {
        const auto count = [&](const char16_t *key) { return Api::asInt32(counts.value(QStringView(key))); };
        return PriceImportCounts{count(u"updated"), count(u"added"), count(u"same"), count(u"skipped")};
    });
}

} // namespace ApiClient

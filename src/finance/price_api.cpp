/*
 * Reads and changes the purchase price list over HTTP, and provides checks that tell whether a
 * change took effect. Reads go straight through Api::get, while changes are sent through the
 * caller's Api::Flight and have their answers judged by one shared refusal rule. The checks at the
 * end reread a section with priceList() and test its rows for the expected outcome. The operations
 * are coroutines that take their data by value, so the arguments survive the wait for the answer.
 */
#include "finance/price_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/api_json.h"
#include "core/records/record_list.h"
#include "finance/cost_api.h"

#include <algorithm>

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

// The flight is the one argument taken by reference: it must outlive the returned task. The
// strings are copies held by the coroutine itself.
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
    // The id is a number, so it can go into the path without escaping.
    const QString path = u"/cost/price/"_s + QString::number(id) + u"/history"_s;
    const Api::Reply reply = co_await Api::get(path, 20s);
    co_return readList<PriceHistoryItem>(reply, u"history", kCostListRule);
}

// Runs on the long limit of 120 s, as the import does, against 20 s for the single-row operations.
QCoro::Task<Api::Result<int>> priceSync(Api::Flight &flight, QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/cost/prices/sync"_s, body, 120s));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kChangeRule);
    // The lambda runs only on an accepted answer; a refusal keeps its code and never turns into a
    // count of 0.
    co_return answer.map([](const QJsonObject &synced) { return Api::asInt32(synced.value(u"added")); });
}

QCoro::Task<Api::Result<PriceImportCounts>> priceImport(Api::Flight &flight, QList<PriceImportItem> items,
                                                        QString actorEmail, QString section)
{
    // Each item becomes a body of its own, and the list is added to the outer body as "items". An
    // empty list still sends a request, with no rows in it.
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
        // The order must follow the fields of PriceImportCounts. All four are int, so two swapped
        // keys would compile and silently swap the counts.
        return PriceImportCounts{count(u"updated"), count(u"added"), count(u"same"), count(u"skipped")};
    });
}

namespace {

// A read of a section's price list that shows an action done by `test`.
template <typename Test> Api::DoneLook priceLook(QString section, Test test)
{
    // The returned lambda is itself a coroutine, and its captures live in the lambda object, not
    // in the running task. Since `test` is used after the wait, the DoneLook must stay alive until
    // its task has finished.
    return [section, test]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<PriceItem>> read = co_await priceList(section);
        // The test sees only a list that was really read, so a failed read is not mistaken for
        // "not done".
        co_return read.map([&test](const QList<PriceItem> &items) { return bool(test(items)); });
    };
}

// Material and thickness must match exactly, including case.
bool holds(const QList<PriceItem> &items, const QString &material, const QString &thickness, double price)
{
    // qFuzzyCompare allows a relative difference of about 1e-12: it forgives the last bits of a
    // double such as 97.15, but 97.15 and 97.16 stay different. Against a price of 0 only an exact
    // 0 matches.
    return std::any_of(items.cbegin(), items.cend(), [&](const PriceItem &row) {
        return row.material == material && row.thickness == thickness && qFuzzyCompare(row.price, price);
    });
}

} // namespace

Api::DoneLook priceHeldLook(QString section, QString material, QString thickness, double price)
{
    return priceLook(std::move(section), [material, thickness, price](const QList<PriceItem> &items) {
        return holds(items, material, thickness, price);
    });
}

Api::DoneLook priceGoneLook(QString section, qint64 id)
{
    return priceLook(std::move(section), [id](const QList<PriceItem> &items) {
        // An empty list counts as gone too, because none_of is true for no rows.
        return std::none_of(items.cbegin(), items.cend(),
                            [id](const PriceItem &row) { return row.id == id; });
    });
}

// One item whose price is not found makes the whole import count as not done, while an empty
// import counts as done. Each item scans the list from its start, so the cost grows with the
// product of both sizes.
Api::DoneLook pricesImportedLook(QString section, QList<PriceImportItem> items)
{
    return priceLook(std::move(section), [items](const QList<PriceItem> &list) {
        return std::all_of(items.cbegin(), items.cend(), [&list](const PriceImportItem &item) {
            return holds(list, item.material, item.thickness, item.price);
        });
    });
}

} // namespace ApiClient

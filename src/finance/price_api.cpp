#include "finance/price_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The answer of a change: decoded whatever its status; nothing when there was none or it is not JSON.
std::optional<QJsonObject> changeAnswer(const Api::Reply &reply)
{
    return reply.completed ? Api::parseObject(reply.body) : std::nullopt;
}

} // namespace

namespace ApiClient {

QCoro::Task<ListRead<PriceItem>> priceList(QString section)
{
    const QString path = Api::withQuery(u"/cost/prices"_s, {{u"section"_s, section}});
    const Api::Reply reply = co_await Api::get(path, 20s);
    co_return listReadOf(answerRecords<PriceItem>(reply.object200(), u"prices"));
}

QCoro::Task<QString> priceSave(QString material, QString thickness, QString actorEmail, QString section,
                               double price)
{
    const Api::JsonBody body{{u"section"_s, section},
                             {u"material"_s, material},
                             {u"thickness"_s, thickness},
                             {u"price"_s, price},
                             {u"actorEmail"_s, actorEmail}};
    const QString path = u"/cost/price"_s;
    const Api::Reply reply = co_await Api::post(path, body, 20s);
    // The empty code means saved, so a refusal without a code, or no answer at all, reads as "error".
    const Api::Verdict verdict =
        Api::readVerdict(changeAnswer(reply), {.missingCode = u"error"_s, .emptyCodeIsMissing = true});
    co_return verdict.readable ? verdict.code : u"error"_s;
}

QCoro::Task<bool> priceDelete(qint64 id, QString actorEmail)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const QString path = u"/cost/price/delete"_s;
    const Api::Reply reply = co_await Api::post(path, body, 20s);
    const auto answer = changeAnswer(reply);
    co_return Api::readVerdict(answer).ok;
}

QCoro::Task<ListRead<PriceHistoryItem>> priceHistory(qint64 id)
{
    const QString path = u"/cost/price/"_s + QString::number(id) + u"/history"_s;
    const Api::Reply reply = co_await Api::get(path, 20s);
    co_return listReadOf(answerRecords<PriceHistoryItem>(reply.object200(), u"history"));
}

QCoro::Task<PriceSyncResult> priceSync(QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const QString path = u"/cost/prices/sync"_s;
    const Api::Reply reply = co_await Api::post(path, body, 120s);
    const auto answer = changeAnswer(reply);
    if (!Api::readVerdict(answer).ok)
        co_return PriceSyncResult{-1, !reply.completed};
    co_return PriceSyncResult{Api::asInt32(answer->value(u"added")), false};
}

QCoro::Task<PriceImportResult> priceImport(QList<PriceImportItem> items, QString actorEmail, QString section)
{
    QList<Api::JsonBody> rows;
    rows.reserve(items.size());
    for (const PriceImportItem &item : items) {
        rows.append(Api::JsonBody{
            {u"material"_s, item.material}, {u"thickness"_s, item.thickness}, {u"price"_s, item.price}});
    }
    Api::JsonBody body{{u"section"_s, section}, {u"actorEmail"_s, actorEmail}};
    body.add(u"items"_s, rows);
    const QString path = u"/cost/prices/import"_s;
    const Api::Reply reply = co_await Api::post(path, body, 120s);
    const auto answer = changeAnswer(reply);
    if (!Api::readVerdict(answer).ok)
        co_return PriceImportResult{std::nullopt, !reply.completed};
    const auto count = [&](const char16_t *key) { return Api::asInt32(answer->value(QStringView(key))); };
    co_return PriceImportResult{
        PriceImportCounts{count(u"updated"), count(u"added"), count(u"same"), count(u"skipped")}, false};
}

} // namespace ApiClient

/*
 * Turns the server's JSON objects into price rows and price changes, and words the source of a
 * change for display.
 */
#include "finance/price_records.h"

#include "core/net/api_json.h"
#include "core/records/record_id.h"

using namespace Qt::StringLiterals;

PriceItem PriceItem::fromJson(const QJsonObject &o)
{
    // Positional, so the order must follow the fields of PriceItem.
    return {readId(o.value(u"id")), Api::asText(o.value(u"material")), Api::asText(o.value(u"thickness")),
            Api::asDouble(o.value(u"price")), Api::asText(o.value(u"authorName"))};
}

QString PriceHistoryItem::sourceLabel() const
{
    return source == u"import" ? u"загрузка таблицы"_s : u"вручную"_s;
}

PriceHistoryItem PriceHistoryItem::fromJson(const QJsonObject &o)
{
    // The old and new price are both double: swapped, they would still compile and reverse every
    // change.
    return {Api::asDouble(o.value(u"oldPrice")), Api::asDouble(o.value(u"newPrice")),
            Api::asText(o.value(u"source")), Api::asText(o.value(u"authorName")), Api::asInt(o.value(u"ts"))};
}

/*
 * Builds the logistics records from the server's JSON and formats ISO days for the screen. Each
 * fromJson fills a fresh record field by field through the shared readers and reports no error for
 * a missing key. Both formatters go through isoDay, and text it refuses is shown unchanged rather
 * than blanked.
 */
#include "logistics/logi_records.h"

#include "core/net/api_json.h"
#include "core/records/record_id.h"

#include <QDate>
#include <QDateTime>

using namespace Qt::StringLiterals;
using Api::asDouble;
using Api::asInt;
using Api::asText;

LogiRequest LogiRequest::fromJson(const QJsonObject &json)
{
    LogiRequest r;
    r.id = readId(json.value(u"id"));
    // The fallback repeats the struct's own default, as it does for the status below.
    r.kind = asText(json.value(u"kind"), u"pickup"_s);
    r.taskId = readId(json.value(u"taskId"));
    r.taskNum = asInt(json.value(u"taskNum"));
    r.taskAssignee = asText(json.value(u"taskAssignee"));
    r.company = asText(json.value(u"company"));
    r.address = asText(json.value(u"address"));
    r.lat = asDouble(json.value(u"lat"));
    r.lon = asDouble(json.value(u"lon"));
    r.contact = asText(json.value(u"contact"));
    r.phone = asText(json.value(u"phone"));
    r.orderNo = asText(json.value(u"orderNo"));
    r.deadline = asText(json.value(u"deadline"));
    r.dept = asText(json.value(u"dept"));
    r.status = asText(json.value(u"status"), u"pool"_s);
    r.routeDate = asText(json.value(u"routeDate"));
    r.routeOrd = asInt(json.value(u"routeOrd"));
    r.carried = asInt(json.value(u"carried"));
    r.createdAt = asInt(json.value(u"createdAt"));
    r.createdBy = asText(json.value(u"createdBy"));
    r.doneAt = asInt(json.value(u"doneAt"));
    r.doneName = asText(json.value(u"doneName"));
    r.comment = asText(json.value(u"comment"));
    r.setterName = asText(json.value(u"setterName"));
    return r;
}

LogiBase LogiBase::fromJson(const QJsonObject &json)
{
    LogiBase base;
    base.set = Api::asFlag(json.value(u"set"));
    base.lat = asDouble(json.value(u"lat"));
    base.lon = asDouble(json.value(u"lon"));
    base.label = asText(json.value(u"label"), u"Завод"_s);
    return base;
}

GeoHit GeoHit::fromJson(const QJsonObject &json)
{
    GeoHit hit;
    hit.label = asText(json.value(u"label"));
    hit.lat = asDouble(json.value(u"lat"));
    hit.lon = asDouble(json.value(u"lon"));
    hit.exact = Api::asFlag(json.value(u"exact"));
    hit.streetOnly = Api::asFlag(json.value(u"streetOnly"));
    return hit;
}

namespace {

// An ISO day, alone or followed by a time of day.
std::optional<QDate> isoDay(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 10)
        return std::nullopt;
    // Impossible days such as 2025-02-30 are refused here. The day is taken as written, with no
    // time zone shift: 2025-03-07T23:30:00Z stays the 7th.
    const QDate day = QDate::fromString(trimmed.left(10), u"yyyy-MM-dd"_s);
    if (!day.isValid())
        return std::nullopt;
    // Whatever follows the day must complete a real date and time: "2025-03-07T10:15:00" passes,
    // while "2025-03-07 abc" is refused and so reaches the screen untouched.
    if (trimmed.size() > 10 && !QDateTime::fromString(trimmed, Qt::ISODate).isValid() &&
        !QDateTime::fromString(trimmed, Qt::ISODateWithMs).isValid())
        return std::nullopt;
    return day;
}

} // namespace

QString _dmy(const QString &text)
{
    const auto day = isoDay(text);
    return day ? day->toString(u"dd.MM.yyyy"_s) : text;
}

QString _dm(const QString &text)
{
    const auto day = isoDay(text);
    return day ? day->toString(u"dd.MM"_s) : text;
}

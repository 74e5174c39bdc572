/*
 * Turns the JSON objects inside a task's answer into plain records, and project shares back into
 * JSON for sending. The fromJson functions have no failure result: a field that cannot be read
 * takes a fallback value, so rejecting a bad answer is left to the code that reads the lists.
 * strictDouble serves the project percent here and the sums of TaskDetail.
 */
#include "core/records/task_detail_records.h"
#include "core/records/record_id.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

double strictDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isNull() || value.isUndefined())
        return 0;
    bool ok = false;
    // Outer spaces are dropped and the point is the only decimal mark, whatever the system locale:
    // " 12.5 " gives 12.5, while "12,5" fails and gives 0.
    const double number = Api::asText(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

ChatMsg ChatMsg::fromJson(const QJsonObject &json)
{
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // field moved there has to be moved here too.
    return {
        .id = readId(json.value(u"id")),
        .authorEmail = Api::asText(json.value(u"authorEmail")),
        .authorName = Api::asText(json.value(u"authorName")),
        .text = Api::asText(json.value(u"text")),
        .createdAt = Api::asInt(json.value(u"createdAt")),
        .fileId = readId(json.value(u"fileId")),
        .fileName = Api::asText(json.value(u"fileName")),
        .fileExt = Api::asText(json.value(u"fileExt")),
        .fileSize = Api::asInt(json.value(u"fileSize")),
        .replyTo = Api::asInt(json.value(u"replyTo")),
        .replyName = Api::asText(json.value(u"replyName")),
        .replyText = Api::asText(json.value(u"replyText")),
        .editedAt = Api::asInt(json.value(u"editedAt")),
    };
}

HistoryEntry HistoryEntry::fromJson(const QJsonObject &json)
{
    return {
        .action = Api::asText(json.value(u"action")),
        .details = Api::asText(json.value(u"details")),
        .actorName = Api::asText(json.value(u"actorName")),
        .createdAt = Api::asInt(json.value(u"createdAt")),
    };
}

Participant Participant::fromJson(const QJsonObject &json)
{
    return {
        .email = Api::asText(json.value(u"email")),
        .name = Api::asText(json.value(u"name")),
        .role = Api::asText(json.value(u"role")),
    };
}

Api::JsonBody ProektShare::toJson() const
{
    return Api::JsonBody{{u"proekt"_s, proekt}, {u"percent"_s, percent}};
}

QList<Api::JsonBody> ProektShare::toJson(const QList<ProektShare> &shares)
{
    QList<Api::JsonBody> list;
    for (const ProektShare &share : shares)
        list << share.toJson();
    return list;
}

QString ProektShare::pctText() const
{
    // Whole percents are printed as integers: 50.0 gives "50%", while 33.5 differs from its
    // truncated value and goes to the line below. The size limit keeps the cast within qint64,
    // where a larger value would be undefined behaviour.
    if (std::isfinite(percent) && std::trunc(percent) == percent && std::abs(percent) < 1e15)
        return QString::number(static_cast<qint64>(percent)) + u'%';
    // The 'f' format rules out exponent notation, and the shortest precision avoids tails such as
    // 33.500000.
    return QString::number(percent, 'f', QLocale::FloatingPointShortest) + u'%';
}

ProektShare ProektShare::fromJson(const QJsonObject &json)
{
    const QString proekt = Api::asText(json.value(u"proekt"));
    QJsonValue label = json.value(u"label");
    // Only a missing or null label falls back to the project number; an empty text sent by the
    // server stays empty.
    if (label.isNull() || label.isUndefined())
        label = json.value(u"proekt");
    return {
        .proekt = proekt,
        .percent = strictDouble(json.value(u"percent")),
        .label = Api::asText(label),
    };
}

WriteOff WriteOff::fromJson(const QJsonObject &json)
{
    return {
        .id = readId(json.value(u"id")),
        .summa = Api::asDouble(json.value(u"summa")),
        .opisanie = Api::asText(json.value(u"opisanie")),
        .createdAt = Api::asInt(json.value(u"createdAt")),
    };
}

SupplyDoc SupplyDoc::fromJson(const QJsonObject &json)
{
    // "upd" is given as the fallback kind, the same value the struct starts with; the two should
    // be changed together.
    return {
        .id = readId(json.value(u"id")),
        .kind = Api::asText(json.value(u"kind"), u"upd"_s),
        .kindLabel = Api::asText(json.value(u"kindLabel")),
        .number = Api::asText(json.value(u"number")),
        .docDate = Api::asInt(json.value(u"docDate")),
        .summa = Api::asDouble(json.value(u"summa")),
        .createdAt = Api::asInt(json.value(u"createdAt")),
    };
}

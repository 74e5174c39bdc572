#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

// A list of records in an answer: missing or null reads as an empty list; a value of another kind, or an
// element that is not an object, makes the answer unreadable (nullopt) so that a malformed answer is never
// shown as a short list.
// Some answers have their odd elements passed over instead: Skip leaves out an element that is not an object
// (a value that is neither a list nor null still makes the answer unreadable).
enum class OddElements { Fail, Skip };

template <typename Record>
std::optional<QList<Record>> readRecords(const QJsonValue &value, OddElements odd = OddElements::Fail)
{
    if (value.isNull() || value.isUndefined())
        return QList<Record>{};
    if (!value.isArray())
        return std::nullopt;
    QList<Record> records;
    for (const QJsonValue item : value.toArray()) {
        if (item.isObject())
            records << Record::fromJson(item.toObject());
        else if (odd == OddElements::Fail)
            return std::nullopt;
    }
    return records;
}

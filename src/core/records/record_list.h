#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

// A list of records in an answer: missing or null reads as an empty list; a value of another kind, or an
// element that is not an object, makes the answer unreadable (nullopt) so that a malformed answer is never
// shown as a short list.
template <typename Record> std::optional<QList<Record>> readRecords(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QList<Record>{};
    if (!value.isArray())
        return std::nullopt;
    QList<Record> records;
    for (const QJsonValue item : value.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        records << Record::fromJson(item.toObject());
    }
    return records;
}

// The lenient form for answers whose odd elements are to be passed over: an element that is not an object is
// skipped; a value that is neither a list nor null still makes the answer unreadable.
template <typename Record> std::optional<QList<Record>> readObjectRecords(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QList<Record>{};
    if (!value.isArray())
        return std::nullopt;
    QList<Record> records;
    for (const QJsonValue item : value.toArray()) {
        if (item.isObject())
            records << Record::fromJson(item.toObject());
    }
    return records;
}

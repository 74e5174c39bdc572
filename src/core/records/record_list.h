#pragma once

#include "core/net/answer_reader.h"
#include "core/net/api_json.h"
#include "core/net/result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <type_traits>
#include <utility>

// A record that a list holds once: it names its key (`recordKey()`), or else it is known by the server's id
// of it (an `id` member that is a whole number). A screen counts, selects and acts on its rows by that key,
// so a list answer that repeats a key keeps the first record of it and drops the others: two rows of one
// record would count its sums twice, be selected by one click and be sent twice. A key below 1 or empty is no
// key (an id that did not read): such records stay as they came, each on its own.
template <typename Record>
concept NamesItsKey = requires(const Record &record)
{
    record.recordKey();
};

template <typename Record>
concept KnownById = std::is_integral_v<std::remove_cvref_t<decltype(std::declval<const Record &>().id)>>;

template <typename Record>
concept KeyedRecord = NamesItsKey<Record> || KnownById<Record>;

template <KeyedRecord Record> decltype(auto) keyOf(const Record &record)
{
    if constexpr (NamesItsKey<Record>)
        return record.recordKey();
    else
        return qint64(record.id);
}

template <KeyedRecord Record> void keepFirstOfEachKey(QList<Record> &records)
{
    using Key = std::decay_t<decltype(keyOf(records.first()))>;
    QSet<Key> seen;
    seen.reserve(records.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Key key = keyOf(records.at(i));
        bool keyed = false;
        if constexpr (std::is_integral_v<Key>)
            keyed = key > 0;
        else
            keyed = !key.isEmpty();
        if (keyed) {
            if (seen.contains(key))
                continue;
            seen.insert(key);
        }
        if (kept != i)
            records[kept] = std::move(records[i]);
        ++kept;
    }
    records.resize(kept);
}

// The records as a list shows them: each keyed record once.
template <typename Record> QList<Record> shownOnce(QList<Record> records)
{
    if constexpr (KeyedRecord<Record>)
        keepFirstOfEachKey(records);
    return records;
}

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
    const QJsonArray items = value.toArray();
    qsizetype objects = 0;
    for (const QJsonValue item : items)
        objects += item.isObject() ? 1 : 0;
    if (odd == OddElements::Fail && objects != items.size())
        return std::nullopt;
    // Room for the records that will be built, at once: a long list is not moved, nor fresh memory touched,
    // each time it grows; counted first, so that a list of odd elements reserves nothing for them.
    QList<Record> records;
    records.reserve(objects);
    for (const QJsonValue item : items) {
        if (item.isObject())
            records << Record::fromJson(item.toObject());
    }
    return shownOnce(std::move(records));
}

// A list of texts by the same rule: missing or null is the empty list, a value of another kind is unreadable
// (nullopt); each element gives its text form.
inline std::optional<QStringList> readTexts(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QStringList{};
    if (!value.isArray())
        return std::nullopt;
    return Api::asTexts(value);
}

// The records under `key` of an answer already read (by `reply`, under `rule`): the list, or the rule's
// malformed answer when the value is not a list of records.
template <typename Record>
Api::Result<QList<Record>> recordsIn(const QJsonObject &answer, QStringView key, const Api::Reply &reply,
                                     const Api::ReadRule &rule = {}, OddElements odd = OddElements::Fail)
{
    if (auto records = readRecords<Record>(answer.value(key), odd))
        return std::move(*records);
    return Api::fail(Api::malformed(reply, rule));
}

// The same for a list of texts.
inline Api::Result<QStringList> textsIn(const QJsonObject &answer, QStringView key, const Api::Reply &reply,
                                        const Api::ReadRule &rule = {})
{
    if (auto texts = readTexts(answer.value(key)))
        return std::move(*texts);
    return Api::fail(Api::malformed(reply, rule));
}

// A list answer: an object that says `ok` by the rule and holds its records under `key` (missing or null is
// the empty list); any other answer is the failure.
template <typename Record>
Api::Result<QList<Record>> readList(const Api::Reply &reply, QStringView key, const Api::ReadRule &rule = {},
                                    OddElements odd = OddElements::Fail)
{
    return Api::readObject(reply, rule).and_then([&](const QJsonObject &answer) {
        return recordsIn<Record>(answer, key, reply, rule, odd);
    });
}

#pragma once

#include "core/net/answer_reader.h"
#include "core/net/api_json.h"
#include "core/records/detail/list_split.h"
#include "core/records/json_fields.h"
#include "core/records/record_list.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>

#include <functional>
#include <optional>
#include <type_traits>

// The long read: an answer whose long parts (lists of thousands of records, large objects) are read straight
// from its bytes, each element when its record is made, without a document tree of the whole answer; the
// small rest is parsed alone. Anything the cutting does not expect sends the answer through the
// whole-document reading, so the outcome is always the one that reading gives. How the bytes are cut is the
// core's own (detail/): a reader says which parts it wants and what makes each, through the forms below.

// One JSON value of an answer's bytes, handed to a reader of its own: an element of a long list, an object
// cut out whole, or a member of one.
class LongPart
{
public:
    bool isNull() const { return m_bytes == "null"; }
    // Its record, read as an element of a long list is; nullopt when it is no object.
    template <typename Record> std::optional<Record> record() const
    {
        JsonFields fields;
        std::optional<Record> read;
        detail::readSplitElement<Record>(m_bytes, fields,
                                         [&read](Record &&record) { read = std::move(record); });
        return read;
    }
    // Calls `member(key, value)` for each member of the object it holds, in their order, the values being
    // objects or null. False, and the answer is then to be read whole, for anything else: a key that is not
    // printable ASCII without escapes, another kind of value, a fault, or `member` refusing.
    bool forEachMember(const std::function<bool(QLatin1StringView key, const LongPart &value)> &member) const;

private:
    friend class LongCut;
    explicit LongPart(QByteArrayView bytes) : m_bytes(bytes) {}

    QByteArrayView m_bytes;
};

// An answer object (or a part of one) cut at its long parts: the lists under `lists`, read element by
// element, and the objects under `objects`, each left whole to a reader of its own. Cut only when every key
// holds such a value; when not, or when a part does not read, the reader reads the answer whole.
class LongCut
{
public:
    LongCut(const QByteArray &utf8, const QList<QLatin1StringView> &lists,
            const QList<QLatin1StringView> &objects = {})
        : m_split(utf8, lists, objects)
    {}
    LongCut(const LongPart &part, const QList<QLatin1StringView> &lists,
            const QList<QLatin1StringView> &objects = {})
        : m_split(QByteArray::fromRawData(part.m_bytes.data(), part.m_bytes.size()), lists, objects)
    {}

    bool isCut() const { return m_split.isSplit(); }
    // The records of the list at that place of `lists`; nullopt when nothing was cut or an element is no
    // object.
    template <typename Record> std::optional<QList<Record>> records(qsizetype list) const
    {
        if (!isCut())
            return std::nullopt;
        return detail::readSplitElements<Record>(m_split.elements(list));
    }
    // What `read` (a LongPart to an optional) makes of each element of the list at that place of `lists`;
    // nullopt when nothing was cut or `read` gives nothing for one.
    template <typename Read,
              typename Item = typename std::invoke_result_t<Read &, const LongPart &>::value_type>
    std::optional<QList<Item>> each(qsizetype list, Read read) const
    {
        if (!isCut())
            return std::nullopt;
        QList<Item> items;
        items.reserve(m_split.elements(list).size());
        for (const QByteArrayView bytes : m_split.elements(list)) {
            std::optional<Item> item = read(LongPart(bytes));
            if (!item)
                return std::nullopt;
            items << std::move(*item);
        }
        return items;
    }
    // The object at that place of `objects`; only when cut.
    LongPart object(qsizetype index) const { return LongPart(m_split.object(index)); }
    // The answer without its long parts (each one's place holds an empty one); nullopt when nothing was cut
    // or that is not JSON.
    std::optional<QJsonObject> rest() const { return isCut() ? m_split.rest() : std::nullopt; }

private:
    detail::ListSplit m_split;
};

// What an answer's bytes come to when its long parts are read straight from them: the answer object (where
// each long part's place may hold an empty value) and what those parts read as (nullopt: not what the request
// expects).
template <typename Read> struct CutAnswer
{
    using Payload = Read;
    QJsonObject answer;
    std::optional<Read> payload;
};

// The answer object and the records of its list under `key`, as `readRecords` gives them.
template <typename Record> using ListAnswer = CutAnswer<QList<Record>>;

// nullopt when the bytes are not one JSON object.
template <typename Record>
std::optional<ListAnswer<Record>> readListAnswer(const QByteArray &utf8, QLatin1StringView key,
                                                 OddElements odd = OddElements::Fail)
{
    const LongCut cut(utf8, {key});
    if (const std::optional<QJsonObject> rest = cut.rest()) {
        if (auto records = cut.records<Record>(0))
            return ListAnswer<Record>{*rest, std::move(*records)};
    }
    std::optional<QJsonObject> whole = Api::parseObject(utf8);
    if (!whole)
        return std::nullopt;
    auto records = readRecords<Record>(whole->value(key), odd);
    return ListAnswer<Record>{std::move(*whole), std::move(records)};
}

// A long answer that the rule accepted, and what its long parts read as.
template <typename Read> struct LongAnswer
{
    QJsonObject answer;
    Read payload;
};

// A long answer read straight from its bytes by `cut` (bytes to an optional CutAnswer), under the rule as
// readObject reads: its status first where the rule says so, no answer object, the verdict of `ok` and the
// status, then long parts that did not read are the rule's malformed answer.
template <typename Cut,
          typename Read = typename std::invoke_result_t<Cut &, const QByteArray &>::value_type::Payload>
Api::Result<LongAnswer<Read>> readLong(const Api::Reply &reply, const Api::ReadRule &rule, Cut cut)
{
    std::optional<CutAnswer<Read>> read = reply.completed ? cut(reply.body) : std::nullopt;
    const std::optional<QJsonObject> answer = read ? std::optional(read->answer) : std::nullopt;
    if (auto verdict = Api::accepted(answer, reply, rule); !verdict)
        return Api::fail(std::move(verdict.error()));
    if (!read->payload)
        return Api::fail(Api::malformed(reply, rule));
    return LongAnswer<Read>{std::move(read->answer), std::move(*read->payload)};
}

// A long list under `key`, read by readLong.
template <typename Record>
Api::Result<LongAnswer<QList<Record>>> readLongList(const Api::Reply &reply, QLatin1StringView key,
                                                    const Api::ReadRule &rule = {})
{
    return readLong(reply, rule, [key](const QByteArray &utf8) { return readListAnswer<Record>(utf8, key); });
}

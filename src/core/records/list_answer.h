#pragma once

#include "core/net/answer_reader.h"
#include "core/net/api_json.h"
#include "core/records/json_fields.h"
#include "core/records/record_list.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>

#include <optional>
#include <type_traits>

// An answer object holding one long list of records, read straight from its bytes. A whole-document reading
// builds a tree of every element before the first record is made, and looks each field up in it; on a large
// answer that tree is most of the work and most of the fresh memory. Here the list is cut into its elements,
// the answer's small rest is parsed alone, and each element is read on its own when its record is made (by
// JsonFields when the record can take one, else as a QJsonObject), so beyond the records the reading keeps
// one element's worth and a view per element.
// Anything this reading does not expect (an element that is not an object, a top-level key written with an
// escape or given twice, deep nesting, a fault anywhere) sends the answer through the whole-document reading,
// so the outcome is always the one that reading gives.
class ListAnswerSplit
{
public:
    ListAnswerSplit(const QByteArray &utf8, QLatin1StringView key);
    // Several lists of one answer, and objects cut out whole (each left to a reader of its own); split only
    // when every key holds such a value.
    ListAnswerSplit(const QByteArray &utf8, const QList<QLatin1StringView> &keys,
                    const QList<QLatin1StringView> &objectKeys = {});

    // Whether the lists were found and cut out; when not, the answer is read whole.
    bool isSplit() const { return m_split; }
    // The answer without its lists and objects (each one's place holds an empty one); nullopt when that is
    // not JSON.
    std::optional<QJsonObject> rest() const;
    // The elements of the list under the key of that place in the keys.
    const QList<QByteArrayView> &elements(qsizetype list = 0) const { return m_lists.at(list).elements; }
    // The bytes of the object under the key of that place in the object keys.
    QByteArrayView object(qsizetype index) const { return m_lists.at(m_listCount + index).elements.first(); }
    // One element parsed alone; nullopt when it is not a JSON object.
    static std::optional<QJsonObject> element(QByteArrayView bytes);

private:
    struct List
    {
        bool found = false;
        bool object = false; // an object cut out whole, its bytes the one element
        qsizetype begin = 0; // where the list's value begins and ends in the answer
        qsizetype end = 0;
        QList<QByteArrayView> elements;
    };

    bool split(const QList<QLatin1StringView> &keys);
    qsizetype cutObject(qsizetype begin, QList<QByteArrayView> &elements) const;
    qsizetype splitList(qsizetype begin, QList<QByteArrayView> &elements);

    QByteArray m_utf8;   // shared with the caller's bytes, which the elements point into
    QList<List> m_lists; // the lists, then the objects
    qsizetype m_listCount = 0;
    bool m_split = false;
};

// Records that can also be made from a JsonFields (`fromFields`), which reads an element without its tree.
template <typename Record>
concept ReadsJsonFields = requires(const JsonFields &fields)
{
    Record::fromFields(fields);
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

// The records of split elements; nullopt when one of them is no object, and the answer is then read whole.
template <typename Record>
std::optional<QList<Record>> readSplitElements(const QList<QByteArrayView> &elements)
{
    QList<Record> records;
    records.reserve(elements.size());
    [[maybe_unused]] JsonFields fields;
    for (const QByteArrayView bytes : elements) {
        if constexpr (ReadsJsonFields<Record>) {
            if (fields.read(bytes)) {
                records << Record::fromFields(fields);
                continue;
            }
        }
        const std::optional<QJsonObject> element = ListAnswerSplit::element(bytes);
        if (!element)
            return std::nullopt;
        records << Record::fromJson(*element);
    }
    return shownOnce(std::move(records));
}

// nullopt when the bytes are not one JSON object.
template <typename Record>
std::optional<ListAnswer<Record>> readListAnswer(const QByteArray &utf8, QLatin1StringView key,
                                                 OddElements odd = OddElements::Fail)
{
    const ListAnswerSplit split(utf8, key);
    if (split.isSplit()) {
        if (const std::optional<QJsonObject> rest = split.rest()) {
            if (auto records = readSplitElements<Record>(split.elements()))
                return ListAnswer<Record>{*rest, std::move(*records)};
        }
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

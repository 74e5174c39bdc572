#pragma once

#include "core/records/json_fields.h"
#include "core/records/record_list.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>

#include <optional>

// Private to the core's long read (core/records/list_answer.h): areas read long answers through its forms.
namespace detail {

// An answer object holding long lists of records, read straight from its bytes. A whole-document reading
// builds a tree of every element before the first record is made, and looks each field up in it; on a large
// answer that tree is most of the work and most of the fresh memory. Here the lists are cut into their
// elements, the answer's small rest is parsed alone, and each element is read on its own when its record is
// made (by JsonFields when the record can take one, else as a QJsonObject), so beyond the records the reading
// keeps one element's worth and a view per element.
// Anything this reading does not expect (an element that is not an object, a top-level key written with an
// escape or given twice, deep nesting, a fault anywhere) sends the answer through the whole-document reading,
// so the outcome is always the one that reading gives.
class ListSplit
{
public:
    // Several lists of one answer, and objects cut out whole (each left to a reader of its own); split only
    // when every key holds such a value.
    ListSplit(const QByteArray &utf8, const QList<QLatin1StringView> &keys,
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

// Hands `take` the record of one split element, read by `fields` when the record takes them; false when the
// element is no object. The record goes straight to its place: a long list holds tens of thousands.
template <typename Record, typename Take>
bool readSplitElement(QByteArrayView bytes, [[maybe_unused]] JsonFields &fields, Take &&take)
{
    if constexpr (ReadsJsonFields<Record>) {
        if (fields.read(bytes)) {
            take(Record::fromFields(fields));
            return true;
        }
    }
    const std::optional<QJsonObject> element = ListSplit::element(bytes);
    if (!element)
        return false;
    take(Record::fromJson(*element));
    return true;
}

// The records of split elements; nullopt when one of them is no object, and the answer is then read whole.
template <typename Record>
std::optional<QList<Record>> readSplitElements(const QList<QByteArrayView> &elements)
{
    QList<Record> records;
    records.reserve(elements.size());
    JsonFields fields;
    for (const QByteArrayView bytes : elements) {
        if (!readSplitElement<Record>(bytes, fields,
                                      [&records](Record &&record) { records << std::move(record); }))
            return std::nullopt;
    }
    return shownOnce(std::move(records));
}

} // namespace detail

#include "core/records/detail/list_split.h"

#include "core/net/api_json.h"
#include "core/records/detail/json_scan.h"

#include <QJsonDocument>

#include <QJsonParseError>
#include <algorithm>

namespace detail {

using namespace JsonScan;

namespace {

// Where the value starting at `at` ends; -1 when there is none.
qsizetype valueEnd(QByteArrayView bytes, qsizetype at)
{
    if (at >= bytes.size())
        return -1;
    if (bytes[at] == '"')
        return stringEnd(bytes, at);
    if (bytes[at] == '{' || bytes[at] == '[')
        return bracketEnd(bytes, at);
    const qsizetype begin = at;
    while (at < bytes.size() && !isSpace(bytes[at]) && bytes[at] != ',' && bytes[at] != '}' &&
           bytes[at] != ']')
        ++at;
    return at > begin ? at : -1;
}

} // namespace

ListSplit::ListSplit(const QByteArray &utf8, const QList<QLatin1StringView> &keys,
                     const QList<QLatin1StringView> &objectKeys)
    : m_utf8(utf8), m_listCount(keys.size())
{
    m_lists.resize(keys.size() + objectKeys.size());
    for (qsizetype i = keys.size(); i < m_lists.size(); ++i)
        m_lists[i].object = true;
    m_split = split(keys + objectKeys);
}

// Walks the top-level members to find the one list under each key; the other values are only passed over,
// the parse of the rest judges them. So does it judge what follows the last value read whole: the walk may
// stop there, and the cut still stands when every list was found.
bool ListSplit::split(const QList<QLatin1StringView> &keys)
{
    const QByteArrayView bytes(m_utf8);
    qsizetype found = 0;
    bool memberOpen = false; // a member was begun and its value not read to its end
    const auto keyEnd = [&](qsizetype at) {
        memberOpen = true;
        return stringEnd(bytes, at);
    };
    const auto value = [&](QByteArrayView name, qsizetype begin) -> qsizetype {
        if (name.contains('\\'))
            return -1;
        const auto key = std::find_if(keys.cbegin(), keys.cend(), [name](QLatin1StringView k) {
            return name == QByteArrayView(k.data(), k.size());
        });
        qsizetype end = -1;
        if (key != keys.cend()) {
            List &list = m_lists[key - keys.cbegin()];
            if (list.found)
                return -1;
            list.found = true;
            ++found;
            list.begin = begin;
            end = list.end = list.object ? cutObject(begin, list.elements) : splitList(begin, list.elements);
        } else {
            end = valueEnd(bytes, begin);
        }
        memberOpen = end < 0;
        return end;
    };
    const bool whole = forEachMember(bytes, keyEnd, value);
    return (whole || !memberOpen) && found == keys.size();
}

// Cuts the list opening at `begin` into its elements, every one an object, separated by commas and spaces
// only; returns where the list ends (past its bracket), -1 when it is not such a list.
qsizetype ListSplit::splitList(qsizetype begin, QList<QByteArrayView> &elements)
{
    const QByteArrayView bytes(m_utf8);
    if (begin >= bytes.size() || bytes[begin] != '[')
        return -1;
    qsizetype at = skipSpace(bytes, begin + 1);
    if (at < bytes.size() && bytes[at] == ']')
        return at + 1;
    while (at < bytes.size() && bytes[at] == '{') {
        const qsizetype end = bracketEnd(bytes, at);
        if (end < 0 || bytes[end - 1] != '}')
            return -1;
        elements << bytes.sliced(at, end - at);
        at = skipSpace(bytes, end);
        if (at < bytes.size() && bytes[at] == ']')
            return at + 1;
        if (at >= bytes.size() || bytes[at] != ',')
            return -1;
        at = skipSpace(bytes, at + 1);
    }
    return -1;
}

// Takes the object opening at `begin` whole; returns where it ends, -1 when it is no object.
qsizetype ListSplit::cutObject(qsizetype begin, QList<QByteArrayView> &elements) const
{
    const QByteArrayView bytes(m_utf8);
    if (begin >= bytes.size() || bytes[begin] != '{')
        return -1;
    const qsizetype end = bracketEnd(bytes, begin);
    if (end < 0 || bytes[end - 1] != '}')
        return -1;
    elements << bytes.sliced(begin, end - begin);
    return end;
}

std::optional<QJsonObject> ListSplit::rest() const
{
    QList<const List *> lists;
    for (const List &list : m_lists)
        lists << &list;
    std::sort(lists.begin(), lists.end(), [](const List *a, const List *b) { return a->begin < b->begin; });
    QByteArray bytes;
    bytes.reserve(m_utf8.size());
    qsizetype at = 0;
    for (const List *list : std::as_const(lists)) {
        bytes.append(QByteArrayView(m_utf8).sliced(at, list->begin - at)).append(list->object ? "{}" : "[]");
        at = list->end;
    }
    bytes.append(QByteArrayView(m_utf8).sliced(at));
    return Api::parseObject(bytes);
}

std::optional<QJsonObject> ListSplit::element(QByteArrayView bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace detail

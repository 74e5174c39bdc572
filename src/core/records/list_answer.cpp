#include "core/records/list_answer.h"

#include "core/records/json_scan.h"

#include <QJsonDocument>
#include <QJsonParseError>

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

ListAnswerSplit::ListAnswerSplit(const QByteArray &utf8, QLatin1StringView key) : m_utf8(utf8)
{
    m_split = split(key);
}

// Walks the top-level members to find the one list under `key`; the other values are only passed over,
// the parse of the rest judges them.
bool ListAnswerSplit::split(QLatin1StringView key)
{
    const QByteArrayView bytes(m_utf8);
    qsizetype at = skipSpace(bytes, 0);
    if (at >= bytes.size() || bytes[at] != '{')
        return false;
    bool found = false;
    at = skipSpace(bytes, at + 1);
    while (at < bytes.size() && bytes[at] == '"') {
        const qsizetype keyEnd = stringEnd(bytes, at);
        if (keyEnd < 0)
            return false;
        const QByteArrayView name = bytes.sliced(at + 1, keyEnd - at - 2);
        if (name.contains('\\'))
            return false;
        at = skipSpace(bytes, keyEnd);
        if (at >= bytes.size() || bytes[at] != ':')
            return false;
        const qsizetype begin = skipSpace(bytes, at + 1);
        qsizetype end = -1;
        if (name == QByteArrayView(key.data(), key.size())) {
            if (found)
                return false;
            found = true;
            m_listBegin = begin;
            end = m_listEnd = splitList(begin);
        } else {
            end = valueEnd(bytes, begin);
        }
        if (end < 0)
            return false;
        at = skipSpace(bytes, end);
        if (at < bytes.size() && bytes[at] == ',')
            at = skipSpace(bytes, at + 1);
        else
            break;
    }
    return found;
}

// Cuts the list opening at `begin` into its elements, every one an object, separated by commas and spaces
// only; returns where the list ends (past its bracket), -1 when it is not such a list.
qsizetype ListAnswerSplit::splitList(qsizetype begin)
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
        m_elements << bytes.sliced(at, end - at);
        at = skipSpace(bytes, end);
        if (at < bytes.size() && bytes[at] == ']')
            return at + 1;
        if (at >= bytes.size() || bytes[at] != ',')
            return -1;
        at = skipSpace(bytes, at + 1);
    }
    return -1;
}

std::optional<QJsonObject> ListAnswerSplit::rest() const
{
    QByteArray bytes;
    bytes.reserve(m_utf8.size() - (m_listEnd - m_listBegin) + 2);
    bytes.append(QByteArrayView(m_utf8).first(m_listBegin))
        .append("[]")
        .append(QByteArrayView(m_utf8).sliced(m_listEnd));
    return Api::parseObject(bytes);
}

std::optional<QJsonObject> ListAnswerSplit::element(QByteArrayView bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Lenient readers of server answers and the ordered JSON body writer. Every record reader goes through these,
// so one odd value in an answer never fails a whole screen.
namespace Api {

// Integer field: null/missing 0, numbers truncated toward zero, true 1, text read as a whole decimal (or 0x
// hex).
qint64 asInt(const QJsonValue &value);
// Integer field for a 32-bit value (counts): as asInt, held to the int range instead of being cut.
int asInt32(const QJsonValue &value);
// A whole number exactly as sent: a JSON number without a fraction inside the 64-bit range, or the text of
// a whole decimal; nothing for anything else (so no value is cut or wrapped on its way in).
std::optional<qint64> asWhole(const QJsonValue &value);
// Real field: null/missing 0, text with a decimal comma accepted; unreadable text and flags give 0.
double asDouble(const QJsonValue &value);
// Text field: the value's text form; missing or null gives the fallback, a number its decimal text.
QString asText(const QJsonValue &value, const QString &fallback = QString());
// A list of texts: each element's text form; anything but an array gives an empty list.
QStringList asTexts(const QJsonValue &value);
// Flag field: only the JSON literal true counts.
inline bool asFlag(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}
// The parsed UTF-8 text when it is a JSON object, otherwise nothing.
std::optional<QJsonObject> parseObject(const QByteArray &utf8);
// The parsed text when it is a JSON object, otherwise an empty object.
QJsonObject tryDecode(const QString &text);
QJsonObject tryDecode(const QByteArray &utf8);

// Builds a compact JSON object whose keys keep the order they were added in; QJsonObject would sort them,
// and the server's operations are written down with their keys in a fixed order.
class JsonBody
{
public:
    JsonBody() = default;
    JsonBody(std::initializer_list<std::pair<QString, QJsonValue>> fields);

    JsonBody &add(const QString &key, const QJsonValue &value);
    JsonBody &add(const QString &key, const JsonBody &nested);
    JsonBody &add(const QString &key, const QList<JsonBody> &list);
    // Convenience for the many optional keys that are simply left out when absent.
    JsonBody &addIf(bool present, const QString &key, const QJsonValue &value);

    bool isEmpty() const { return m_fields.isEmpty(); }
    QByteArray toJson() const;

private:
    QList<std::pair<QString, QByteArray>> m_fields; // key, serialised value
};

// Compact serialisation of one JSON value (the writer QJsonDocument offers only for objects and arrays).
QByteArray compactJson(const QJsonValue &value);

} // namespace Api

/*
 * Reads loosely typed JSON into plain values and writes request bodies. Where a value does not
 * convert, asInt and asDouble settle on 0, while asWhole and parseObject return nullopt, so that a
 * failure stays distinct from a real 0 or an empty object. On the way out JsonBody holds its
 * fields as finished JSON bytes, and toJson joins them in the order they were added.
 */
#include "core/net/api_json.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Api {
namespace {

// The whole number a JSON number holds, exactly: Qt keeps an integer of the answer's text as it was written,
// while its double form is exact only up to 2^53 (an id past that would read as its neighbour).
std::optional<qint64> exactWhole(const QJsonValue &value)
{
    // toInteger returns its argument when the number is not whole or does not fit, so one probe
    // cannot tell a stored minimum from a failure. The second call settles it: 1.5 gives the
    // minimum, then 0, hence nullopt; -9223372036854775808 gives the minimum both times and is
    // returned.
    constexpr qint64 kProbe = std::numeric_limits<qint64>::min();
    const qint64 whole = value.toInteger(kProbe);
    if (whole != kProbe || value.toInteger(0) == kProbe)
        return whole;
    return std::nullopt;
}

} // namespace

qint64 asInt(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return 0;
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        if (const std::optional<qint64> whole = exactWhole(value))
            return *whole;
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return 0;
        // Casting a double outside the qint64 range is undefined, so such values saturate: 1e19
        // gives the maximum. Whole numbers that fit have returned above; 2.9 and -2.9 go on to be
        // cut to 2 and -2.
        if (d >= 9.2e18 || d <= -9.2e18)
            return d > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        return static_cast<qint64>(std::trunc(d));
    }
    case QJsonValue::String: {
        QString text = value.toString().trimmed();
        bool negative = false;
        if (text.startsWith(u'+') || text.startsWith(u'-')) {
            negative = text.startsWith(u'-');
            text.remove(0, 1);
        }
        // toLongLong would accept a second sign and let "+-5" through as -5.
        if (text.isEmpty() || text.startsWith(u'+') || text.startsWith(u'-'))
            return 0;
        bool ok = false;
        const bool hex = text.startsWith(u"0x", Qt::CaseInsensitive);
        // The sign is off by now, so "-0x10" converts "10" in base 16 and comes out as -16;
        // "12abc", "1.5" and digits past the qint64 range give 0.
        const qint64 n = hex ? text.mid(2).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
        if (!ok || (hex && text.size() == 2))
            return 0;
        return negative ? -n : n;
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        return 0;
    }
    return 0;
}

int asInt32(const QJsonValue &value)
{
    return static_cast<int>(
        std::clamp<qint64>(asInt(value), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Stricter than asInt: 1.5, true, "0x10" and null give nullopt instead of a number.
std::optional<qint64> asWhole(const QJsonValue &value)
{
    if (value.isDouble())
        return exactWhole(value);
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const qint64 n = value.toString().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

double asDouble(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return 0;
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::Bool:
        return 0; // "true" does not read as a number
    case QJsonValue::String: {
        QString text = value.toString().trimmed();
        // A decimal comma is accepted, so "1,5" reads as 1.5; "1,234.5" turns into "1.234.5" and
        // gives 0.
        text.replace(u',', u'.');
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        return 0;
    }
    return 0;
}

QString asText(const QJsonValue &value, const QString &fallback)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        if (const std::optional<qint64> whole = exactWhole(value))
            return QString::number(*whole);
        // 17 significant digits bring the same double back when parsed; 0.1 is written as
        // "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return fallback;
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return fallback;
}

std::optional<QJsonObject> parseObject(const QByteArray &utf8)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QStringList asTexts(const QJsonValue &value)
{
    QStringList texts;
    // toArray gives an empty array for a value of another type, so the result is then an empty
    // list.
    for (const QJsonValue item : value.toArray())
        texts << asText(item);
    return texts;
}

QJsonObject tryDecode(const QByteArray &utf8)
{
    // Text that does not parse ends as the same empty object as "{}"; parseObject keeps the two
    // apart.
    return parseObject(utf8).value_or(QJsonObject());
}

QJsonObject tryDecode(const QString &text)
{
    return tryDecode(text.toUtf8());
}

QByteArray compactJson(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isUndefined())
        return "null";
    // Scalars: serialise inside a one-element array and strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

JsonBody::JsonBody(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    for (const auto &[key, value] : fields)
        add(key, value);
}

JsonBody &JsonBody::add(const QString &key, const QJsonValue &value)
{
    // Serialised at once and appended without a look at earlier fields: a key added twice is
    // written twice.
    m_fields.append({key, compactJson(value)});
    return *this;
}

JsonBody &JsonBody::add(const QString &key, const JsonBody &nested)
{
    // A snapshot: fields added to `nested` afterwards do not reach this body.
    m_fields.append({key, nested.toJson()});
    return *this;
}

JsonBody &JsonBody::add(const QString &key, const QList<JsonBody> &list)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ',';
        out += list[i].toJson();
    }
    out += ']';
    m_fields.append({key, out});
    return *this;
}

JsonBody &JsonBody::addIf(bool present, const QString &key, const QJsonValue &value)
{
    return present ? add(key, value) : *this;
}

QByteArray JsonBody::toJson() const
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            out += ',';
        // The key is encoded as a JSON string, so quotes and backslashes in it are escaped.
        out += compactJson(QJsonValue(m_fields[i].first));
        out += ':';
        out += m_fields[i].second;
    }
    out += '}';
    return out;
}

} // namespace Api

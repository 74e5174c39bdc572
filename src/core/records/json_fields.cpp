/*
 * Reads the members of one JSON object straight from its UTF-8 bytes, without building a document
 * for the whole. JsonFields::read checks each value and stores its kind and its raw slice; text
 * and value look a member up and convert it only when asked. The slices point into the bytes given
 * to read, so those must stay alive and unchanged as long as the object is used. The conversions
 * repeat few checks: they rely on what the scan has already accepted. Nested arrays and objects
 * are the exception, parsed by Qt during read and kept in a list of their own.
 */
#include "core/records/json_fields.h"

#include "core/net/api_json.h"
#include "core/records/detail/json_scan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstring>

using namespace detail::JsonScan;

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// In UTF-8 the bytes after the lead have the top bits 10, that is 0x80 to 0xBF.
bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `at` (no overlong forms, surrogates or values past U+10FFFF);
// 0 when it is not one.
qsizetype utf8Length(QByteArrayView bytes, qsizetype at)
{
    // A place past the end reads as 0, which is no continuation byte, so a sequence cut off by the
    // end fails the range checks without a bounds check of its own.
    const auto byte = [&](qsizetype i) { return at + i < bytes.size() ? uchar(bytes[at + i]) : uchar(0); };
    const uchar lead = byte(0);
    uchar low = 0x80;
    uchar high = 0xBF;
    qsizetype length = 0;
    // Leads 0xC0 and 0xC1 are left out: they could only spell ASCII in two bytes, an overlong
    // form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would spell a value under U+0800, which fits two
        // bytes; after 0xED one above 0x9F would spell a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same for four bytes: 0xF0 needs at least 0x90 to reach U+10000, and 0xF4 at most
        // 0x8F to stay within U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
    }
    return length;
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of the four hex digits at `at`; -1 when they are not four hex digits.
int hexUnit(QByteArrayView bytes, qsizetype at)
{
    if (at + 4 > bytes.size())
        return -1;
    int unit = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const int digit = hexValue(bytes[at + i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Returns 0 for a letter that is no short escape. No accepted escape yields 0, so scanString can
// use the result as a yes or no; "u" is handled before this is called.
char escaped(char c)
{
    switch (c) {
    case '"':
    case '\\':
    case '/':
        return c;
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    }
    return 0;
}

// Checks the string opening at `at` and tells its kind; returns where it ends (past the closing quote), -1
// when it is not one this reader accepts.
qsizetype scanString(QByteArrayView bytes, qsizetype at, bool &ascii, bool &escapes)
{
    ascii = true;
    escapes = false;
    for (++at; at < bytes.size();) {
        const uchar c = uchar(bytes[at]);
        if (c == '"')
            return at + 1;
        // JSON allows control characters in a string only as escapes.
        if (c < 0x20)
            return -1;
        if (c == '\\') {
            escapes = true;
            if (at + 1 >= bytes.size())
                return -1;
            if (bytes[at + 1] == 'u') {
                const int unit = hexUnit(bytes, at + 2);
                if (unit < 0 || QChar::isSurrogate(char16_t(unit)))
                    return -1;
                // Six bytes: the backslash, the "u" and four digits.
                at += 6;
            } else if (escaped(bytes[at + 1])) {
                at += 2;
            } else {
                return -1;
            }
        } else if (c < 0x80) {
            ++at;
        } else if (c >= 0xC2 && c <= 0xDF && at + 1 < bytes.size() && isContinuation(uchar(bytes[at + 1]))) {
            // Two-byte letters (Cyrillic among them) are most of the text that is not ASCII.
            ascii = false;
            at += 2;
        } else {
            const qsizetype length = utf8Length(bytes, at);
            if (length == 0)
                return -1;
            ascii = false;
            at += length;
        }
    }
    return -1;
}

qsizetype skipDigits(QByteArrayView bytes, qsizetype at)
{
    while (at < bytes.size() && isDigit(bytes[at]))
        ++at;
    return at;
}

// Where the number at `at` ends when it has the strict JSON form; -1 otherwise. `whole` tells a number
// without fraction or exponent.
qsizetype scanNumber(QByteArrayView bytes, qsizetype at, bool &whole)
{
    if (at < bytes.size() && bytes[at] == '-')
        ++at;
    if (at >= bytes.size() || !isDigit(bytes[at]))
        return -1;
    // JSON has no leading zeros, so a 0 ends the integer part: in "012" the number ends after the
    // 0.
    at = bytes[at] == '0' ? at + 1 : skipDigits(bytes, at);
    whole = true;
    if (at < bytes.size() && bytes[at] == '.') {
        const qsizetype digits = at + 1;
        at = skipDigits(bytes, digits);
        // A point needs a digit after it: "1." is refused, and so is "1e+" by the same check on
        // the exponent below.
        if (at == digits)
            return -1;
        whole = false;
    }
    if (at < bytes.size() && (bytes[at] == 'e' || bytes[at] == 'E')) {
        ++at;
        if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-'))
            ++at;
        const qsizetype digits = at;
        at = skipDigits(bytes, digits);
        if (at == digits)
            return -1;
        whole = false;
    }
    return at;
}

// Numbers are converted the way the document parser converts them: a whole number that fits 64 bits stays
// an integer, anything else is a double, and one that does not convert is refused.
std::optional<QJsonValue> numberValue(QByteArrayView raw, bool whole)
{
    // Up to 18 digits always fit: read them here, as the library would, without its general conversion.
    if (whole && raw.size() <= 18) {
        // The digits are gathered without the sign, which is applied at the end: "-42" gives 42,
        // then -42. The text must not be empty and must have passed scanNumber, as nothing is
        // checked here.
        qint64 n = 0;
        for (const char c : raw.sliced(raw[0] == '-' ? 1 : 0))
            n = n * 10 + (c - '0');
        return QJsonValue(raw[0] == '-' ? -n : n);
    }
    const QByteArray text = QByteArray::fromRawData(raw.data(), raw.size());
    bool ok = false;
    // A whole number past the 64-bit range, such as 9223372036854775808, fails here and falls
    // through to become a double.
    if (whole) {
        const qlonglong n = text.toLongLong(&ok);
        if (ok)
            return QJsonValue(n);
    }
    const double d = text.toDouble(&ok);
    // A number too large for a double, such as 1e999, is refused here.
    if (!ok)
        return std::nullopt;
    return QJsonValue(d);
}

std::optional<QJsonValue> nestedValue(QByteArrayView raw)
{
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(raw.data(), raw.size()), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // The slice begins with "[" or "{", so a parsed document that is not an array is an object.
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Copies the stretches between escapes in one piece each: for a\nb it appends "a", then the line
// break, and restarts the run at "b". The text must have passed scanString, because the bytes
// after a backslash are read without a bounds check. A backslash is never part of a longer UTF-8
// sequence, so a run cannot cut a letter in two.
QString unescaped(QByteArrayView raw)
{
    QString text;
    text.reserve(raw.size());
    qsizetype run = 0;
    for (qsizetype at = 0; at < raw.size();) {
        if (raw[at] != '\\') {
            ++at;
            continue;
        }
        text += QString::fromUtf8(raw.sliced(run, at - run));
        if (raw[at + 1] == 'u') {
            text += QChar(char16_t(hexUnit(raw, at + 2)));
            at += 6;
        } else {
            text += QLatin1Char(escaped(raw[at + 1]));
            at += 2;
        }
        run = at;
    }
    return text + QString::fromUtf8(raw.sliced(run));
}

// Bytes are compared as they stand, so the key asked for should be ASCII.
bool sameKey(QByteArrayView raw, QLatin1StringView key)
{
    return raw.size() == key.size() && std::memcmp(raw.data(), key.data(), size_t(raw.size())) == 0;
}

bool sameKey(QByteArrayView raw, QStringView key)
{
    if (raw.size() != key.size())
        return false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // The second test keeps a raw UTF-8 byte such as 0xC3 from matching the character U+00C3.
        // A key with characters beyond ASCII is therefore not found.
        if (key[i].unicode() != uchar(raw[i]) || key[i].unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// Starts afresh on each call, so one object can serve many records. Members met before a refusal
// stay stored, so the result must be checked before any value is used.
bool JsonFields::read(QByteArrayView bytes)
{
    m_members.clear();
    m_nested.clear();
    bool ascii = true;
    bool escapes = false;
    const auto keyEnd = [&](qsizetype at) {
        const qsizetype end = scanString(bytes, at, ascii, escapes);
        // A key written with escapes is refused, which lets find compare keys as raw bytes.
        return escapes ? -1 : end;
    };
    return forEachMember(bytes, keyEnd, [&](QByteArrayView key, qsizetype at) -> qsizetype {
        Member member{key, {}, Kind::Null};
        qsizetype end = -1;
        const char c = bytes[at];
        if (c == '"') {
            end = scanString(bytes, at, ascii, escapes);
            // Escaped wins over the other two kinds, since such a text needs unescaped whatever
            // else it holds.
            member.kind = escapes ? Kind::Escaped : ascii ? Kind::Latin1 : Kind::Text;
            // The slice leaves out both quotes: for "ab" opening at 10 the end is 14, so raw is
            // the 2 bytes from 11.
            if (end >= 0)
                member.raw = bytes.sliced(at + 1, end - at - 2);
        } else {
            if (c == '{' || c == '[') {
                // This only tells how far the value reaches; whether its inside is valid JSON is
                // decided by nestedValue below.
                end = bracketEnd(bytes, at);
                member.kind = Kind::Nested;
            } else if (c == '-' || isDigit(c)) {
                bool whole = true;
                end = scanNumber(bytes, at, whole);
                member.kind = whole ? Kind::Whole : Kind::Real;
                // Long numbers may not convert; short whole ones always do.
                if (end >= 0 && (!whole || end - at > 18) && !numberValue(bytes.sliced(at, end - at), whole))
                    return -1;
            } else {
                // When none of the three words matches, end stays -1 and the value is refused.
                for (const auto &[word, kind] : {std::pair{QByteArrayView("true"), Kind::True},
                                                 {QByteArrayView("false"), Kind::False},
                                                 {QByteArrayView("null"), Kind::Null}}) {
                    if (bytes.sliced(at).startsWith(word)) {
                        end = at + word.size();
                        member.kind = kind;
                    }
                }
            }
            if (end >= 0)
                member.raw = bytes.sliced(at, end - at);
            if (member.kind == Kind::Nested && end >= 0) {
                std::optional<QJsonValue> nested = nestedValue(member.raw);
                if (!nested)
                    return -1;
                // An index is kept rather than a pointer, because the list may move its elements
                // as it grows.
                member.nested = int(m_nested.size());
                m_nested.append(std::move(*nested));
            }
        }
        if (end >= 0)
            m_members.append(member);
        return end;
    });
}

// Searches from the back so that the last of repeated keys wins, as in Qt's own parser:
// {"a":1,"a":2} gives 2.
template <typename Key> const JsonFields::Member *JsonFields::find(Key key) const
{
    for (auto it = m_members.crbegin(); it != m_members.crend(); ++it) {
        if (sameKey(it->key, key))
            return &*it;
    }
    return nullptr;
}

QJsonValue JsonFields::value(QLatin1StringView key) const
{
    const Member *member = find(key);
    // Undefined marks a key that is absent, as QJsonObject does; a member sent as null gives Null.
    return member ? toValue(*member) : QJsonValue(QJsonValue::Undefined);
}

QJsonValue JsonFields::value(QStringView key) const
{
    const Member *member = find(key);
    return member ? toValue(*member) : QJsonValue(QJsonValue::Undefined);
}

QString JsonFields::text(QLatin1StringView key, const QString &fallback) const
{
    const Member *member = find(key);
    if (!member)
        return fallback;
    // Strings skip the detour through QJsonValue; other kinds go through Api::asText, as a
    // QJsonObject's members do in fieldText.
    if (member->kind == Kind::Latin1 || member->kind == Kind::Text || member->kind == Kind::Escaped)
        return toText(*member);
    return Api::asText(toValue(*member), fallback);
}

// Only for the three string kinds. Latin1 is given to pure ASCII alone, so its bytes widen one to
// one without UTF-8 decoding.
QString JsonFields::toText(const Member &member)
{
    if (member.kind == Kind::Latin1)
        return QString::fromLatin1(member.raw);
    if (member.kind == Kind::Text)
        return QString::fromUtf8(member.raw);
    return unescaped(member.raw);
}

QJsonValue JsonFields::toValue(const Member &member) const
{
    switch (member.kind) {
    case Kind::Latin1:
    case Kind::Text:
    case Kind::Escaped:
        return toText(member);
    case Kind::Whole:
    case Kind::Real:
        // read has already refused numbers that do not convert, so the null is not expected to be
        // used.
        return numberValue(member.raw, member.kind == Kind::Whole).value_or(QJsonValue());
    case Kind::True:
        return true;
    case Kind::False:
        return false;
    case Kind::Null:
        return QJsonValue::Null;
    case Kind::Nested:
        return m_nested.at(member.nested);
    }
    return QJsonValue::Null;
}

// The two overloads share a signature, so the same reading code can work on a QJsonObject or on
// JsonFields.
QString fieldText(const QJsonObject &json, QLatin1StringView key, const QString &fallback)
{
    return Api::asText(json.value(key), fallback);
}

QString fieldText(const JsonFields &json, QLatin1StringView key, const QString &fallback)
{
    return json.text(key, fallback);
}

#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QStringView>
#include <QVarLengthArray>

// One object of a long list, read straight from its bytes for the records that read many fields of many
// elements: `read` notes where each member lies, and a member becomes a value only when a record asks for it,
// so no document tree is built per element. `value` answers as QJsonObject::value would for the same object
// (a key given twice gives its last value).
// `read` accepts only what it can check completely itself: keys without escapes, strings of valid UTF-8 whose
// escapes are not surrogates, numbers in the strict JSON form that convert, the three literals, and nested
// values the document parser accepts. It refuses anything else, and that element is then read as a
// QJsonObject, so a refusal never changes a result.
class JsonFields
{
public:
    // The object filling `bytes` exactly (spaces aside); false when it is not one this reader accepts.
    bool read(QByteArrayView bytes);
    QJsonValue value(QLatin1StringView key) const;
    QJsonValue value(QStringView key) const;
    // Api::asText(value(key), fallback), a string member turned into its text without a QJsonValue between.
    QString text(QLatin1StringView key, const QString &fallback = {}) const;

private:
    enum class Kind : char { Latin1, Text, Escaped, Whole, Real, True, False, Null, Nested };
    struct Member
    {
        QByteArrayView key;
        QByteArrayView raw; // strings without their quotes
        Kind kind;
        int nested = -1; // a nested value's place in m_nested
    };

    template <typename Key> const Member *find(Key key) const;
    static QString toText(const Member &member);
    QJsonValue toValue(const Member &member) const;

    QVarLengthArray<Member, 40> m_members;
    // Nested values as read checked them: parsed once, not again when asked for.
    QVarLengthArray<QJsonValue, 4> m_nested;
};

// A text field read as Api::asText reads it, from either form of an element.
QString fieldText(const QJsonObject &json, QLatin1StringView key, const QString &fallback = {});
QString fieldText(const JsonFields &json, QLatin1StringView key, const QString &fallback = {});

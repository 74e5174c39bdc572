#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <string>
#include <vector>

// A pull reader for the plain XML that spreadsheet programs write: UTF-8 elements, attributes, text and the
// five named entities. It offers the part of QXmlStreamReader's interface that the workbook reader uses and
// gives the same elements, attributes and texts, several times faster. Anything outside that plain form
// (comments, CDATA, a DOCTYPE, character references, prefixed element names, another encoding, a malformed
// document) makes it give up: the caller then reads the same bytes with QXmlStreamReader, so what is read
// cannot differ. Text between elements is checked but not reported; readElementText() reads it where it is
// wanted. The reader works over the caller's bytes (not copied): they must outlive it.
class PlainXmlReader
{
public:
    class Attributes
    {
    public:
        // The value of the attribute with this qualified name ("r", "x14ac:dyDescent"); null when absent.
        QStringView value(QStringView qualifiedName) const;

    private:
        friend class PlainXmlReader;
        explicit Attributes(const PlainXmlReader *reader) : m_reader(reader) {}
        const PlainXmlReader *m_reader;
    };

    explicit PlainXmlReader(const QByteArray &data);

    bool gaveUp() const { return m_gaveUp; }
    bool atEnd() const { return m_atEnd; }
    bool hasError() const { return false; } // a fault in the document makes the reader give up instead
    void readNext();
    bool isStartElement() const { return m_token == Token::Start; }
    bool isEndElement() const { return m_token == Token::End; }
    QLatin1StringView name() const { return QLatin1StringView(m_name.data(), m_name.size()); }
    Attributes attributes() const { return Attributes(this); }
    // Standing on a start element: its text up to its end, where the reader then stands.
    QString readElementText();

private:
    enum class Token { None, Start, End };
    struct Attribute
    {
        QByteArrayView name; // qualified
        QByteArrayView prefix;
        QByteArrayView local;
        QByteArrayView raw;        // the value as written between its quotes
        bool plain;                // without entities, so the value is the raw text
        mutable qsizetype decoded; // where the value stands in m_attributeText once asked for; -1 before
        mutable qsizetype decodedSize;
    };

    void giveUp();
    bool readDeclaration();
    bool readStartTag();
    bool readEndTag();
    bool readName(qsizetype &colon);
    bool readAttributeValue(Attribute &attribute);
    bool skipText();
    bool appendText(QString &text);
    bool entity(char16_t &out);
    void skipSpace();
    bool prefixDeclared(QByteArrayView prefix) const;

    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    bool m_gaveUp = false;
    bool m_atEnd = false;
    bool m_pendingEnd = false; // an empty element ("<c/>") still owes its end
    bool m_rootClosed = false;
    Token m_token = Token::None;
    QByteArrayView m_name;
    // Values asked for, decoded; room for all of an element's values is kept, so none moves while it is read.
    mutable std::u16string m_attributeText;
    std::u16string m_textBuffer; // a text with entities, while it is put together
    std::vector<Attribute> m_attributes;
    std::vector<QByteArrayView> m_open;         // the open elements' names, for matching their ends
    std::vector<QByteArrayView> m_rootPrefixes; // namespace prefixes declared on the root element
};

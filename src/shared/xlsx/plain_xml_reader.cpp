/*
 * Reads a strict subset of XML straight from the caller's bytes, tag by tag, and gives up for good
 * on anything outside it. The constructor checks the whole input as UTF-8 once, and the later
 * decoding relies on that. readNext() moves from tag to tag and skips text; readElementText()
 * takes the text of a childless element instead. Names and raw values are views into the input,
 * which must therefore outlive the reader unchanged, while attribute values are decoded only when
 * asked for.
 */
#include "shared/xlsx/plain_xml_reader.h"

#include <cstring>

namespace {

// Whether the bytes are UTF-8 holding only characters that any XML reader takes as they are: no control
// characters but tab and line breaks, no C1 controls, no U+FFFE or U+FFFF.
bool plainUtf8(const char *begin, const char *end)
{
    // Unsigned bytes, since the comparisons with 0x80 and above would fail where char is signed.
    const auto *s = reinterpret_cast<const unsigned char *>(begin);
    const auto *e = reinterpret_cast<const unsigned char *>(end);
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (s < e) {
        if (e - s >= 8) {
            quint64 word;
            std::memcpy(&word, s, 8);
            constexpr quint64 kHigh = 0x8080808080808080ULL;
            // Subtracting 0x20 from a smaller byte sets its high bit: a tab, 0x09, becomes 0xE9.
            // Such a word is not refused but goes to the single-character path below, which lets
            // tabs and line breaks through. After one character the eight-byte test is tried
            // again.
            constexpr quint64 kSpaces = 0x2020202020202020ULL;
            // Eight printable ASCII bytes at once: no high bit, no byte below 0x20.
            if (!(word & kHigh) && !((word - kSpaces) & ~word & kHigh)) {
                s += 8;
                continue;
            }
        }
        const unsigned char c = *s;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++s;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // The length is tested first, so a cut-off sequence is not read past the end. C2
            // followed by less than A0 would be U+0080 to U+009F, the C1 controls.
            if (e - s < 2 || !continuation(s[1]) || (c == 0xC2 && s[1] < 0xA0))
                return false;
            s += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (e - s < 3 || !continuation(s[1]) || !continuation(s[2]))
                return false;
            // In turn: overlong forms of characters below U+0800, the surrogates U+D800 to U+DFFF,
            // and U+FFFE and U+FFFF.
            if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] > 0x9F) ||
                (c == 0xEF && s[1] == 0xBF && s[2] >= 0xBE))
                return false;
            s += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (e - s < 4 || !continuation(s[1]) || !continuation(s[2]) || !continuation(s[3]))
                return false;
            // Refuses overlong forms below U+10000 and values above U+10FFFF.
            if ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] > 0x8F))
                return false;
            s += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Appends checked UTF-8 as UTF-16.
void appendUtf8(std::u16string &out, const char *begin, const char *end)
{
    // Reads the following bytes without any check, so the range must have passed plainUtf8() and
    // must not cut a character. Callers cut at ASCII characters such as '&' or '<', which never
    // occur inside a sequence. E2 82 AC gives 0x2000 | 0x80 | 0x2C, U+20AC.
    const auto *s = reinterpret_cast<const unsigned char *>(begin);
    const auto *e = reinterpret_cast<const unsigned char *>(end);
    while (s < e) {
        char32_t c = *s;
        if (c < 0x80) {
            ++s;
        } else if (c < 0xE0) {
            c = ((c & 0x1F) << 6) | (s[1] & 0x3F);
            s += 2;
        } else if (c < 0xF0) {
            c = ((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            s += 3;
        } else {
            c = ((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
            s += 4;
        }
        if (c > 0xFFFF) {
            // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give D83D, its lower ten bits
            // 0x200 give DE00.
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
}

// The five named entities, the only ones taken.
constexpr struct
{
    // The semicolon belongs to the name, so an unfinished "&amp" does not match and the size
    // covers the whole entity.
    QByteArrayView name;
    char16_t character;
} kNamed[] = {{"amp;", u'&'}, {"lt;", u'<'}, {"gt;", u'>'}, {"quot;", u'"'}, {"apos;", u'\''}};

// The entity at the start of the text (after its '&'): its character and length; 0 for any other.
qsizetype namedEntity(QByteArrayView text, char16_t &character)
{
    // No name begins another, so their order does not matter. A numeric reference such as "&#10;"
    // finds nothing and makes the reader give up.
    for (const auto &named : kNamed) {
        if (text.startsWith(named.name)) {
            character = named.character;
            return named.name.size();
        }
    }
    return 0;
}

// Appends a checked attribute value with its entities replaced.
void appendDecoded(std::u16string &out, QByteArrayView raw)
{
    const char *run = raw.begin();
    const char *p = raw.begin();
    while (p < raw.end()) {
        if (*p != '&') {
            ++p;
            continue;
        }
        appendUtf8(out, run, p);
        char16_t character = 0;
        // readAttributeValue() has already refused unknown entities, so a match is certain here.
        // For "a&lt;b" the run "a" is copied, p moves on by 4, '<' is added and a new run starts
        // at "b".
        p += 1 + namedEntity(QByteArrayView(p + 1, raw.end() - p - 1), character);
        out.push_back(character);
        run = p;
    }
    appendUtf8(out, run, p);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Names are taken in ASCII only. The colon is left out because readName() must note where it
// stands.
bool nameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool nameChar(char c)
{
    return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

} // namespace

// Finds an attribute by its name as written, prefix included, and decodes it on the first request;
// decoded stays -1 until then. The view points into m_attributeText and holds until the next start
// tag clears that text. A missing attribute gives a null view, an empty one a view of length 0
// that is not null.
QStringView PlainXmlReader::Attributes::value(QStringView qualifiedName) const
{
    for (const Attribute &attribute : m_reader->m_attributes) {
        if (QLatin1StringView(attribute.name.data(), attribute.name.size()) != qualifiedName)
            continue;
        std::u16string &text = m_reader->m_attributeText;
        if (attribute.decoded < 0) {
            attribute.decoded = qsizetype(text.size());
            if (attribute.plain)
                appendUtf8(text, attribute.raw.begin(), attribute.raw.end());
            else
                appendDecoded(text, attribute.raw);
            attribute.decodedSize = qsizetype(text.size()) - attribute.decoded;
        }
        return QStringView(text.data() + attribute.decoded, attribute.decodedSize);
    }
    return {};
}

// The space after "<?xml" is required so that "<?xml-stylesheet" is not read as the declaration.
// Empty input passes here, and the first readNext() gives up on it. So does input with a byte
// order mark, as it does not begin with '<'.
PlainXmlReader::PlainXmlReader(const QByteArray &data)
    : m_begin(data.constData()), m_pos(data.constData()), m_end(data.constData() + data.size())
{
    if (!plainUtf8(m_begin, m_end))
        giveUp();
    else if (m_end - m_pos >= 6 && std::memcmp(m_pos, "<?xml", 5) == 0 && isSpace(m_pos[5]) &&
             !readDeclaration())
        giveUp();
}

// Final: with m_atEnd set, readNext() returns at once, and the name and token of the last tag are
// gone.
void PlainXmlReader::giveUp()
{
    m_gaveUp = true;
    m_atEnd = true;
    m_token = Token::None;
    m_name = {};
}

// Only the usual declaration is taken: version 1.0, then optionally UTF-8 as the encoding, then optionally
// "standalone".
bool PlainXmlReader::readDeclaration()
{
    m_pos += 5;
    static constexpr QByteArrayView kKeys[] = {"version", "encoding", "standalone"};
    int next = 0; // the keys come in this order, the version always
    for (;;) {
        const char *before = m_pos;
        skipSpace();
        if (m_end - m_pos >= 2 && m_pos[0] == '?' && m_pos[1] == '>') {
            m_pos += 2;
            return next > 0;
        }
        // No progress means no space before the next key. The closing "?>" needs none, so it is
        // tested earlier.
        if (m_pos == before || m_pos == m_end)
            return false;
        const char *keyBegin = m_pos;
        while (m_pos < m_end && nameChar(*m_pos))
            ++m_pos;
        const QByteArrayView key(keyBegin, m_pos - keyBegin);
        // The search starts at the first key still allowed, so a repeated or late key runs through
        // to 3 and fails: after "standalone" next is 3, and "encoding" is no longer found.
        int index = next;
        while (index < 3 && key != kKeys[index])
            ++index;
        if (index == 3 || (next == 0 && index != 0))
            return false;
        skipSpace();
        if (m_pos == m_end || *m_pos != '=')
            return false;
        ++m_pos;
        skipSpace();
        if (m_pos == m_end || (*m_pos != '"' && *m_pos != '\''))
            return false;
        const char quote = *m_pos++;
        const char *valueBegin = m_pos;
        while (m_pos < m_end && *m_pos != quote)
            ++m_pos;
        if (m_pos == m_end)
            return false;
        const QByteArrayView value(valueBegin, m_pos - valueBegin);
        ++m_pos;
        const bool known = index == 0   ? value == "1.0"
                           : index == 1 ? value.compare("UTF-8", Qt::CaseInsensitive) == 0
                                        : value == "yes" || value == "no";
        if (!known)
            return false;
        next = index + 1;
    }
}

void PlainXmlReader::skipSpace()
{
    while (m_pos < m_end && isSpace(*m_pos))
        ++m_pos;
}

// Expects colon to be -1 and sets it to the offset of the first one: "r:id" gives 1. A second
// colon ends the name, and the caller then fails on it, since it expects '=' or '>' there.
bool PlainXmlReader::readName(qsizetype &colon)
{
    const char *start = m_pos;
    if (m_pos == m_end || !nameStart(*m_pos))
        return false;
    ++m_pos;
    while (m_pos < m_end) {
        const char c = *m_pos;
        if (nameChar(c)) {
            ++m_pos;
        } else if (c == ':' && colon < 0) {
            colon = m_pos - start;
            ++m_pos;
            if (m_pos == m_end || !nameStart(*m_pos))
                return false;
        } else {
            break;
        }
    }
    return true;
}

// After a failure the position is just past the '&', which does no harm because the callers then
// give up.
bool PlainXmlReader::entity(char16_t &out)
{
    ++m_pos; // the '&'
    const qsizetype size = namedEntity(QByteArrayView(m_pos, m_end - m_pos), out);
    m_pos += size;
    return size > 0;
}

bool PlainXmlReader::readAttributeValue(Attribute &attribute)
{
    if (m_pos == m_end || (*m_pos != '"' && *m_pos != '\''))
        return false;
    const char quote = *m_pos++;
    const char *begin = m_pos;
    attribute.plain = true;
    for (;;) {
        if (m_pos == m_end)
            return false;
        const char c = *m_pos;
        if (c == quote)
            break;
        // Line breaks and tabs in a value become spaces in any XML reader: such a value is left to them.
        if (c == '<' || c == '\t' || c == '\n' || c == '\r')
            return false;
        if (c == '&') {
            char16_t character;
            if (!entity(character))
                return false;
            attribute.plain = false;
            continue;
        }
        ++m_pos;
    }
    // The value without its quotes, entities still encoded.
    attribute.raw = QByteArrayView(begin, m_pos - begin);
    ++m_pos;
    return true;
}

bool PlainXmlReader::prefixDeclared(QByteArrayView prefix) const
{
    for (const QByteArrayView &declared : m_rootPrefixes) {
        if (declared == prefix)
            return true;
    }
    return false;
}

bool PlainXmlReader::readStartTag()
{
    const char *nameBegin = m_pos;
    qsizetype colon = -1;
    // Elements with a prefix are refused, so the names in m_open are free of colons.
    if (!readName(colon) || colon >= 0)
        return false;
    const QByteArrayView name(nameBegin, m_pos - nameBegin);
    const bool root = m_open.empty();
    m_attributes.clear();
    bool defaultNamespace = false;
    for (;;) {
        const char *before = m_pos;
        skipSpace();
        if (m_pos == m_end)
            return false;
        if (*m_pos == '>') {
            ++m_pos;
            break;
        }
        if (*m_pos == '/') {
            if (m_end - m_pos < 2 || m_pos[1] != '>')
                return false;
            m_pos += 2;
            // "<c/>" counts as a start now; the next readNext() reports its end without reading
            // any bytes.
            m_pendingEnd = true;
            break;
        }
        if (m_pos == before) // attributes are parted by spaces
            return false;
        const char *attributeBegin = m_pos;
        qsizetype attributeColon = -1;
        if (!readName(attributeColon))
            return false;
        Attribute attribute{};
        attribute.name = QByteArrayView(attributeBegin, m_pos - attributeBegin);
        attribute.prefix = attributeColon >= 0 ? attribute.name.first(attributeColon) : QByteArrayView();
        attribute.local = attributeColon >= 0 ? attribute.name.sliced(attributeColon + 1) : attribute.name;
        attribute.decoded = -1;
        skipSpace();
        if (m_pos == m_end || *m_pos != '=')
            return false;
        ++m_pos;
        skipSpace();
        if (!readAttributeValue(attribute))
            return false;
        if (attribute.name == "xmlns" || attribute.prefix == "xmlns") {
            // A namespace declaration is no attribute. Prefixes are taken only from the root element, where
            // spreadsheet programs put them.
            if (!attribute.plain || attribute.raw == "http://www.w3.org/XML/1998/namespace" ||
                attribute.raw == "http://www.w3.org/2000/xmlns/")
                return false;
            // A default namespace may stand on any element, but only once in a tag; its address is
            // not kept.
            if (attribute.prefix.isEmpty()) {
                if (defaultNamespace)
                    return false;
                defaultNamespace = true;
            } else {
                if (!root || attribute.raw.isEmpty() || attribute.local == "xml" ||
                    attribute.local == "xmlns" || prefixDeclared(attribute.local))
                    return false;
                m_rootPrefixes.push_back(attribute.local);
            }
            continue;
        }
        m_attributes.push_back(attribute);
    }
    // Prefixes are checked only after the whole tag is read, because the root may use one before
    // the attribute that declares it.
    qsizetype rawSize = 0;
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        const Attribute &attribute = m_attributes[i];
        if (!attribute.prefix.isEmpty() && attribute.prefix != "xml" && !prefixDeclared(attribute.prefix))
            return false;
        // Two names for one attribute (the same local name in one namespace) are a fault: left to
        // QXmlStreamReader.
        for (size_t j = 0; j < i; ++j) {
            // Comparing local names alone needs no look at the namespaces, but it also turns away
            // "id" beside "r:id".
            if (m_attributes[j].local == attribute.local)
                return false;
        }
        rawSize += attribute.raw.size();
    }
    // No value decodes to more UTF-16 units than its bytes.
    m_attributeText.clear();
    // All the room is taken now because value() hands out views into this text: growing it later
    // could move it and leave earlier views dangling. Each attribute is decoded at most once, so
    // the sum suffices.
    m_attributeText.reserve(size_t(rawSize));
    m_name = name;
    m_open.push_back(name);
    m_token = Token::Start;
    return true;
}

bool PlainXmlReader::readEndTag()
{
    const char *nameBegin = m_pos;
    qsizetype colon = -1;
    // The colon needs no test: a prefixed name cannot equal any open one.
    if (!readName(colon))
        return false;
    const QByteArrayView name(nameBegin, m_pos - nameBegin);
    skipSpace();
    if (m_pos == m_end || *m_pos != '>' || m_open.empty() || m_open.back() != name)
        return false;
    ++m_pos;
    m_open.pop_back();
    m_name = name;
    m_token = Token::End;
    m_rootClosed = m_open.empty();
    return true;
}

// Stops on the '<' without taking it. Running out of input is a failure, because an element is
// still open. The text is thrown away but still checked, so a bad entity gives up here too.
bool PlainXmlReader::skipText()
{
    while (m_pos < m_end) {
        const char c = *m_pos;
        if (c == '<')
            return true;
        if (c == '&') {
            char16_t character;
            if (!entity(character))
                return false;
            continue;
        }
        if (c == ']' && m_end - m_pos >= 3 && m_pos[1] == ']' && m_pos[2] == '>')
            return false;
        ++m_pos;
    }
    return false;
}

bool PlainXmlReader::appendText(QString &text)
{
    std::u16string &buffer = m_textBuffer;
    buffer.clear();
    // The run is the stretch not yet copied. The buffer is filled only when an entity splits the
    // text.
    const char *run = m_pos;
    while (m_pos < m_end) {
        const char c = *m_pos;
        if (c == '<')
            break;
        // A carriage return is dropped or turned into a line break by any XML reader: left to them.
        if (c == '\r' || (c == ']' && m_end - m_pos >= 3 && m_pos[1] == ']' && m_pos[2] == '>'))
            return false;
        if (c == '&') {
            appendUtf8(buffer, run, m_pos);
            char16_t character;
            if (!entity(character))
                return false;
            buffer.push_back(character);
            run = m_pos;
            continue;
        }
        ++m_pos;
    }
    if (m_pos == m_end)
        return false;
    // Each entity adds a character, so an empty buffer means there was none and the bytes can be
    // converted in one go. Without any text the string stays null.
    if (buffer.empty()) {
        if (m_pos > run)
            text = QString::fromUtf8(run, m_pos - run);
        return true;
    }
    appendUtf8(buffer, run, m_pos);
    text = QString(reinterpret_cast<const QChar *>(buffer.data()), qsizetype(buffer.size()));
    return true;
}

void PlainXmlReader::readNext()
{
    if (m_atEnd)
        return;
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_open.pop_back();
        m_token = Token::End; // the name stays the start's
        m_rootClosed = m_open.empty();
        return;
    }
    // After the root only spaces may follow; a trailing comment makes the reader give up.
    if (m_rootClosed) {
        skipSpace();
        if (m_pos != m_end)
            return giveUp();
        m_token = Token::None;
        m_atEnd = true;
        return;
    }
    if (m_open.empty())
        skipSpace();
    else if (!skipText())
        return giveUp();
    // Two bytes are needed because the one after '<' is looked at next.
    if (m_end - m_pos < 2 || *m_pos != '<')
        return giveUp();
    ++m_pos;
    // The comma steps over the '/' before the name is read. Comments, CDATA sections and
    // processing instructions fail in readStartTag(), as '!' and '?' start no name.
    const bool ok = *m_pos == '/' ? (++m_pos, readEndTag()) : readStartTag();
    if (!ok)
        giveUp();
}

// Must be called on a start tag and leaves the reader on the matching end tag, so the next
// readNext() goes on behind the element. "<v>a&amp;b</v>" gives "a&b".
QString PlainXmlReader::readElementText()
{
    if (m_token != Token::Start) {
        giveUp();
        return {};
    }
    // An element closed by "/>" has no text to read: readNext() only turns the start into its end.
    if (m_pendingEnd) {
        readNext();
        return {};
    }
    QString text;
    // Text must run straight into "</", so a child element makes the reader give up.
    if (!appendText(text) || m_end - m_pos < 2 || m_pos[1] != '/') {
        giveUp();
        return {};
    }
    m_pos += 2;
    if (!readEndTag()) {
        giveUp();
        return {};
    }
    return text;
}

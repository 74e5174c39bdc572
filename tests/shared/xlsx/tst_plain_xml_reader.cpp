/*
 * Checks a fast XML reader against QXmlStreamReader by running both over the same bytes and
 * comparing what they report. seen() flattens a document into a list of strings and is a template,
 * so one loop drives either reader; disagreement() builds both lists and describes the first
 * difference. A table of fixed documents also states whether the plain reader should reach the
 * end, and a seeded run of random edits looks for differences the table does not name. One pass
 * uses a reader up, so each pass gets a new one.
 */
#include "shared/xlsx/plain_xml_reader.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

// The plain reader stands in for QXmlStreamReader on workbook parts: whatever it reads to the end must read
// the same with QXmlStreamReader, and whatever it cannot read the same it must give up on.
class TestPlainXmlReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsQt_data();
    void readsAsQt();
    void mutatedPartsReadAsQt();
};

namespace {

// What the workbook reader can see of a document: elements, the attributes it asks for, element texts.
template <class Xml> QStringList seen(Xml &xml)
{
    // Asking for both x:a and a shows whether a reader matches the whole name, prefix included. A
    // missing attribute and an empty one look alike in the list, since empty values are skipped
    // below.
    static const QStringList kKeys = {u"r"_s, u"s"_s, u"t"_s, u"ref"_s, u"xml:space"_s, u"x:a"_s, u"a"_s};
    QStringList events;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            QString line = u"<"_s + xml.name().toString();
            const auto attributes = xml.attributes();
            for (const QString &key : kKeys) {
                if (const QStringView value = attributes.value(key); !value.isEmpty())
                    line += u" "_s + key + u"=["_s + value.toString() + u"]"_s;
            }
            events << line;
            // readElementText() also consumes the closing tag, so v and t leave no end event:
            // <a><v>1</v></a> gives "<a", "<v", "text [1]", "/a", "end".
            if (xml.name() == u"v" || xml.name() == u"t")
                events << u"text [%1]"_s.arg(xml.readElementText());
        } else if (xml.isEndElement()) {
            events << u"/"_s + xml.name().toString();
        }
    }
    // Two readers that saw the same events but ended differently still differ by this last entry.
    events << (xml.hasError() ? u"fault"_s : u"end"_s);
    return events;
}

// Empty when both readers agree (or the plain one gave up); else what differs.
QString disagreement(const QByteArray &document)
{
    PlainXmlReader plain(document);
    const QStringList fast = seen(plain);
    // Must come after the pass, because the trouble may sit in the last bytes. A caller that needs
    // the document read has to check gaveUp() itself.
    if (plain.gaveUp())
        return {};
    QXmlStreamReader xml(document);
    const QStringList qt = seen(xml);
    if (fast == qt)
        return {};
    // When one list is merely the start of the other, this loop finds nothing and the counts below
    // are reported. Both strings go into one arg() call, so a %3 in the document's own text is not
    // taken for a placeholder.
    for (qsizetype i = 0; i < std::min(fast.size(), qt.size()); ++i) {
        if (fast[i] != qt[i])
            return u"event %1: plain «%2», Qt «%3»"_s.arg(i).arg(fast[i], qt[i]);
    }
    return u"plain %1 events, Qt %2"_s.arg(fast.size()).arg(qt.size());
}

// Mixes what must be read: both quote styles, the five named entities, a prefixed attribute
// declared on the root, spaces around a number, an empty v and a self-closed c.
const QByteArray kSheet = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:x="urn:x" x:a="1">
<sheetData><row r="1" spans="1:3" x:a="2"><c r="A1" t="s"><v>0</v></c><c r="B1" s="2"><v> 12.5 </v></c>
<c r="C1" t="inlineStr"><is><r><t xml:space="preserve"> Цех &amp; склад </t></r><rPh><t>ふ</t></rPh></is></c>
<c r="D1" t='str'><f>"a"&amp;"b"</f><v>a&lt;b&gt;&quot;&apos;</v></c><c r="E1" s="1"/><c r="F1"><v></v></c></row>
</sheetData><mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells></worksheet>
)";

// Covers a text that spans a line break and a self-closed t, which must yield an empty text just
// as an opened and closed one would.
const QByteArray kStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2"><si><t>Простой</t></si>
<si><r><rPr><b/></rPr><t>Рич</t></r><r><t xml:space="preserve"> текст
в две строки</t></r></si><si><t/></si></sst>)";

} // namespace

void TestPlainXmlReader::readsAsQt_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("plain"); // whether the plain reader reads it to the end

    QTest::newRow("sheet") << kSheet << true;
    QTest::newRow("shared strings") << kStrings << true;
    QTest::newRow("no declaration") << QByteArray("<a><v>1</v></a>") << true;
    QTest::newRow("declaration in single quotes") << QByteArray("<?xml version='1.0'?><a/>") << true;
    QTest::newRow("lower-case encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>") << true;
    // In the rows marked false disagreement() returns early, so what they really pin is that the
    // reader gives up.
    QTest::newRow("other encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a/>")
                                    << false;
    QTest::newRow("declaration out of order")
        << QByteArray("<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>") << false;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<a/>") << false;
    QTest::newRow("comment") << QByteArray("<a><!-- x --><v>1</v></a>") << false;
    QTest::newRow("CDATA") << QByteArray("<a><v><![CDATA[1]]></v></a>") << false;
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE a><a/>") << false;
    QTest::newRow("processing instruction") << QByteArray("<a><?pi x?></a>") << false;
    // Well-formed XML that means 1; giving up is still the expected answer, unlike for the named
    // entities in kSheet.
    QTest::newRow("character reference") << QByteArray("<a><v>&#49;</v></a>") << false;
    QTest::newRow("unknown entity") << QByteArray("<a><v>&nbsp;</v></a>") << false;
    QTest::newRow("carriage return in a text") << QByteArray("<a><v>1\r\n2</v></a>") << false;
    // XML turns \r\n into \n. Inside a text that changes what is seen, as in the row above;
    // between elements seen() records nothing, so reading on is harmless.
    QTest::newRow("carriage return between elements") << QByteArray("<a>\r\n<v>1</v>\r\n</a>") << true;
    QTest::newRow("line break in a value") << QByteArray("<a r=\"1\n2\"/>") << false;
    QTest::newRow("prefixed element") << QByteArray("<x:a xmlns:x=\"urn:x\"><x:v>1</x:v></x:a>") << false;
    QTest::newRow("undeclared prefix") << QByteArray("<a y:r=\"1\"/>") << false;
    QTest::newRow("prefix declared below the root")
        << QByteArray("<a><b xmlns:y=\"u\" y:r=\"1\"/></a>") << false;
    QTest::newRow("repeated attribute") << QByteArray("<a r=\"1\" r=\"2\"/>") << false;
    // Both prefixes stand for the namespace u, so x:r and y:r are one attribute given twice,
    // though their spellings differ.
    QTest::newRow("one name in two prefixes")
        << QByteArray("<a xmlns:x=\"u\" xmlns:y=\"u\" x:r=\"1\" y:r=\"2\"/>") << false;
    QTest::newRow("attributes not parted") << QByteArray("<a r=\"1\"s=\"2\"/>") << false;
    QTest::newRow("unquoted value") << QByteArray("<a r=1/>") << false;
    QTest::newRow("element inside a value") << QByteArray("<a><v>1<b/></v></a>") << false;
    QTest::newRow("mismatched end") << QByteArray("<a><v>1</w></a>") << false;
    QTest::newRow("cut short") << QByteArray("<a><v>1</v>") << false;
    QTest::newRow("text after the root") << QByteArray("<a/>x") << false;
    QTest::newRow("two roots") << QByteArray("<a/><b/>") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("bad UTF-8") << QByteArray("<a><v>\xD0</v></a>") << false;
    // C0 AF is a two-byte spelling of "/", which UTF-8 allows only as the single byte 2F.
    QTest::newRow("overlong UTF-8") << QByteArray("<a><v>\xC0\xAF</v></a>") << false;
    QTest::newRow("surrogate in UTF-8") << QByteArray("<a><v>\xED\xA0\x80</v></a>") << false;
    QTest::newRow("U+FFFF") << QByteArray("<a><v>\xEF\xBF\xBF</v></a>") << false;
    QTest::newRow("control character") << QByteArray("<a><v>\x01</v></a>") << false;
    QTest::newRow("four-byte UTF-8") << QByteArray("<a><v>\xF0\x9F\x98\x80</v></a>") << true;
    QTest::newRow("]]> in a text") << QByteArray("<a><v>]]></v></a>") << false;
    QTest::newRow("non-ASCII name") << QByteArray("<a><й>1</й></a>") << false;
}

void TestPlainXmlReader::readsAsQt()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, plain);
    PlainXmlReader reader(document);
    seen(reader);
    // Without this check a reader that gave up on everything would pass, because disagreement()
    // then returns an empty string.
    QCOMPARE(!reader.gaveUp(), plain);
    const QString differs = disagreement(document);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestPlainXmlReader::mutatedPartsReadAsQt()
{
    // Bytes that make or break XML, inserted, removed and repeated at random places of the two parts.
    static const QByteArray kBytes = "<>/&;=\"' :\t\n\r]!?-xrtv0\xD0\x99\xEF";
    // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
    QRandomGenerator random(29);
    int readToEnd = 0;
    for (int round = 0; round < 20'000; ++round) {
        QByteArray document = round % 2 ? kSheet : kStrings;
        const int edits = 1 + int(random.bounded(3));
        for (int e = 0; e < edits; ++e) {
            // bounded() needs a size above zero. Three edits remove at most 12 bytes, far fewer
            // than either part holds, so the document cannot run empty.
            const auto at = qsizetype(random.bounded(int(document.size())));
            switch (random.bounded(3)) {
            case 0:
                // One byte at a time, so the high bytes can land alone between ASCII ones and make
                // invalid UTF-8.
                document.insert(at, kBytes[random.bounded(int(kBytes.size()))]);
                break;
            case 1:
                document.remove(at, 1 + random.bounded(4));
                break;
            default:
                // Repeats up to 8 bytes from another place, fewer near the end; the piece may
                // start or stop in the middle of a tag or of a UTF-8 character.
                document.insert(at, document.mid(qsizetype(random.bounded(int(document.size()))), 8));
                break;
            }
        }
        const QString differs = disagreement(document);
        QVERIFY2(differs.isEmpty(), qPrintable(differs + u"\n"_s + QString::fromUtf8(document)));
        PlainXmlReader reader(document);
        seen(reader);
        readToEnd += reader.gaveUp() ? 0 : 1;
    }
    // Edits that keep the parts well formed are read by the plain reader too, not all left to Qt.
    QVERIFY2(readToEnd > 1'000, qPrintable(QString::number(readToEnd)));
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_GUILESS_MAIN(TestPlainXmlReader)
#include "tst_plain_xml_reader.moc"

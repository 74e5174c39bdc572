/*
 * Checks the way from the bytes of an xlsx file to the grid, and on to a project name or a refusal
 * text. It goes layer by layer: parseStyles maps a style index to a colour, readSheet uses that
 * map and the shared strings to fill a grid, and parseWorkbook unpacks the package, picks a sheet
 * and throws ProjectImportException when it finds no table. The XML is written by hand in the
 * tests, so damaged and oversized input is as easy to make as good input.
 */
#include "production/launch/project_import.h"

#include "support/project_workbook.h"
#include "support/zip_writer.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Key = ProjectImporter::CellKey;

namespace {

// Left unclosed so that a test can append its own fill. Solid blue is at 0 and a pattern at 1, so
// the appended fill has index 2. The count attribute says 9 whatever follows, so it cannot tell
// whether a fillId is in range.
const auto kStylesHead =
    u"<styleSheet><fills count=\"9\">"
    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF0000FF\"/></patternFill></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill>"_s;

QString sheet(const QString &rows)
{
    return u"<worksheet><sheetData>"_s + rows + u"</sheetData></worksheet>"_s;
}

// A table head with the title in C3 and one item row under it.
QString tableSheet(const QString &title)
{
    // The title goes in as raw XML, so special characters in it must already be escaped. The item
    // row is needed too, because buildFromGrid returns nothing for a table without items.
    return sheet(
        u"<row r=\"3\"><c r=\"C3\" t=\"inlineStr\"><is><t>"_s + title +
        u"</t></is></c></row><row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t>П/П</t></is></c></row>"
        "<row r=\"7\"><c r=\"A7\"><v>1</v></c><c r=\"C7\" t=\"inlineStr\"><is><t>Пластина</t></is></c>"
        "</row>"_s);
}

// Gives an empty text if the workbook is accepted. The refusal cases all expect some text, so an
// accepted file fails the comparison.
QString messageOf(const QByteArray &bytes)
{
    try {
        ProjectImporter::parseWorkbook(bytes, u"Проект 1.xlsx"_s);
    } catch (const ProjectImportException &error) {
        return error.message;
    }
    return {};
}

} // namespace

class TestProjectImportWorkbook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillColours_data();
    void fillColours();
    void cellTexts_data();
    void cellTexts();
    void rowsAndColumns();
    void hostileNumbersStayBounded_data();
    void hostileNumbersStayBounded();
    void sheetOrder_data();
    void sheetOrder();
    void refusals_data();
    void refusals();
    void manyOpenRowsStayLinear();
};

void TestProjectImportWorkbook::fillColours_data()
{
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("xf");
    QTest::addColumn<quint32>("colour");
    // bgColor is white in these fills, so a reader that took it in place of fgColor would give a
    // wrong colour.
    const auto solid = [](const QString &colour) {
        return u"<fill><patternFill patternType=\"solid\"><fgColor "_s + colour +
               u"/><bgColor rgb=\"FFFFFFFF\"/></patternFill></fill>"_s;
    };
    const auto xf2 = u"<xf fillId=\"2\"/>"_s;
    QTest::newRow("8 digits") << solid(u"rgb=\"FF00FF00\""_s) << xf2 << 0xFF00FF00u;
    // The missing alpha is filled in as FF, so both spellings of this green give one value. Seven
    // digits are neither padded nor cut.
    QTest::newRow("6 digits made opaque") << solid(u"rgb=\"00FF00\""_s) << xf2 << 0xFF00FF00u;
    QTest::newRow("7 digits are no colour") << solid(u"rgb=\"F00FF00\""_s) << xf2 << 0u;
    QTest::newRow("theme colour") << solid(u"theme=\"4\" tint=\"0.4\""_s) << xf2 << 0u;
    // Looked up in the standard palette, where 10 is red and 22 a light grey. 64 lies outside it,
    // and a number above 2 to the 64th cannot be read, so both give 0.
    QTest::newRow("indexed 10") << solid(u"indexed=\"10\""_s) << xf2 << 0xFFFF0000u;
    QTest::newRow("indexed 22") << solid(u"indexed=\"22\""_s) << xf2 << 0xFFC0C0C0u;
    QTest::newRow("indexed 64 is a system colour") << solid(u"indexed=\"64\""_s) << xf2 << 0u;
    QTest::newRow("indexed past 64 bits") << solid(u"indexed=\"99999999999999999999\""_s) << xf2 << 0u;
    QTest::newRow("pattern not solid")
        << u"<fill><patternFill patternType=\"darkGray\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill>"_s
        << xf2 << 0u;
    QTest::newRow("fill 0 is never used") << solid(u"rgb=\"FFFF0000\""_s) << u"<xf fillId=\"0\"/>"_s << 0u;
    QTest::newRow("no fillId") << solid(u"rgb=\"FFFF0000\""_s) << u"<xf applyFill=\"1\"></xf>"_s << 0u;
    QTest::newRow("fillId past the list") << solid(u"rgb=\"FFFF0000\""_s) << u"<xf fillId=\"3\"/>"_s << 0u;
    // Ten times 2 to the 64th, so a parse that wrapped round would land on 0.
    QTest::newRow("fillId past 64 bits")
        << solid(u"rgb=\"FFFF0000\""_s) << u"<xf fillId=\"184467440737095516160\"/>"_s << 0u;
}

void TestProjectImportWorkbook::fillColours()
{
    QFETCH(QString, fill);
    QFETCH(QString, xf);
    QFETCH(quint32, colour);
    // Style 1 is the one under test; style 0 uses fill 0, which is solid blue and must never count.
    const auto styles = kStylesHead + fill + u"</fills><cellXfs><xf fillId=\"0\"/>"_s + xf + u"</cellXfs>"_s;
    // The result is keyed by position in cellXfs, not by fillId: the xf put in front is style 0
    // and the tested one style 1.
    const auto fills = ProjectImporter::parseStyles(styles);
    QCOMPARE(fills.value(1), colour);
    QVERIFY(!fills.contains(0));

    const auto grid =
        ProjectImporter::readSheet(sheet(u"<row r=\"2\"><c r=\"B2\" s=\"1\"/></row>"_s), {}, fills);
    QCOMPARE(grid.fills.value(Key{2, 2}), colour);
    QVERIFY(grid.cells.isEmpty()); // coloured but empty: a fill, no text
}

void TestProjectImportWorkbook::cellTexts_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text"); // "" when the cell must be absent
    QTest::newRow("number") << u"<c r=\"A1\"><v>1.5</v></c>"_s << u"1.5"_s;
    QTest::newRow("boolean") << u"<c r=\"A1\" t=\"b\"><v>1</v></c>"_s << u"1"_s;
    // With t="s" the value is an index from 0 into the shared list. The list has four strings, so
    // 4 and -1 are out of range, and a bad index leaves the cell out.
    QTest::newRow("shared") << u"<c r=\"A1\" t=\"s\"><v>0</v></c>"_s << u"A & B"_s;
    // The shared strings are decoded before readSheet gets them, so one that still looks like an
    // entity is typed text and must not be decoded again.
    QTest::newRow("shared typed entity") << u"<c r=\"A1\" t=\"s\"><v>1</v></c>"_s << u"&lt;"_s;
    QTest::newRow("shared numeric reference") << u"<c r=\"A1\" t=\"s\"><v>2</v></c>"_s << u"&#1055;"_s;
    QTest::newRow("shared rich runs joined") << u"<c r=\"A1\" t=\"s\"><v>3</v></c>"_s << u"Рама сварная"_s;
    QTest::newRow("shared index out of range") << u"<c r=\"A1\" t=\"s\"><v>4</v></c>"_s << QString();
    QTest::newRow("shared index negative") << u"<c r=\"A1\" t=\"s\"><v>-1</v></c>"_s << QString();
    QTest::newRow("shared index past 64 bits")
        << u"<c r=\"A1\" t=\"s\"><v>99999999999999999999</v></c>"_s << QString();
    // Inline texts and formula results are still raw XML at this point, so readSheet decodes them
    // itself, one time.
    QTest::newRow("inline decoded once")
        << u"<c r=\"A1\" t=\"inlineStr\"><is><t>x &amp;amp; y</t></is></c>"_s << u"x &amp; y"_s;
    QTest::newRow("formula result") << u"<c r=\"A1\" t=\"str\"><f>A2</f><v>a &gt; b</v></c>"_s << u"a > b"_s;
    QTest::newRow("only spaces") << u"<c r=\"A1\" t=\"inlineStr\"><is><t>   </t></is></c>"_s << QString();
    QTest::newRow("trimmed") << u"<c r=\"A1\" t=\"inlineStr\"><is><t> Лист </t></is></c>"_s << u"Лист"_s;
}

void TestProjectImportWorkbook::cellTexts()
{
    QFETCH(QString, cell);
    QFETCH(QString, text);
    const QStringList shared = {u"A & B"_s, u"&lt;"_s, u"&#1055;"_s, u"Рама сварная"_s};
    const auto grid = ProjectImporter::readSheet(sheet(u"<row r=\"1\">"_s + cell + u"</row>"_s), shared, {});
    QCOMPARE(grid.cells.value(Key{1, 1}), text);
    // value returns an empty string for a missing cell and for a blank one alike, so presence is
    // checked apart.
    QCOMPARE(grid.cells.contains(Key{1, 1}), !text.isEmpty());
}

void TestProjectImportWorkbook::rowsAndColumns()
{
    const QStringList shared = {u"A & B"_s, u"&lt;"_s, u"&#1055;"_s, u"Рама сварная"_s};
    // Row 5 closes itself and must not swallow row 6. If lower case were read, a6 would overwrite
    // A6. The last row has no number, so its cell is left out even though the reference says A7.
    const auto grid = ProjectImporter::readSheet(
        sheet(
            u"<row r=\"5\" spans=\"1:3\"/><row r=\"6\"><c r=\"AB12\" t=\"s\"><v>0</v></c><c r=\"A6\" t=\"s\">"
            "<v>1</v></c><c t=\"s\"><v>2</v></c><c r=\"XFD6\"><v>8</v></c><c r=\"XFE6\"><v>9</v></c>"
            "<c r=\"a6\"><v>9</v></c></row><row><c r=\"A7\"><v>7</v></c></row>"_s),
        shared, {});
    // AB is 1 * 26 + 2 = 28.
    QCOMPARE(grid.cells.value(Key{6, 28}), u"A & B"_s); // row from the row element, not from "12"
    QCOMPARE(grid.cells.value(Key{6, 1}), u"&lt;"_s);
    // X, F and D are 24, 6 and 4: 24 * 676 + 6 * 26 + 4 = 16384, so XFE would be 16385.
    QCOMPARE(grid.cells.value(Key{6, 16384}), u"8"_s); // XFD, the last column
    QCOMPARE(grid.cells.size(), 3);                    // no reference, past XFD, lower case, row 7: skipped
}

// A large number can still be valid: row 2000000000 is kept. One that does not fit 64 bits counts
// as missing and loses the row, as 0 does. A bad style costs just the colour, and the cell stays.
void TestProjectImportWorkbook::hostileNumbersStayBounded_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("cells");
    QTest::newRow("row 2e9")
        << u"<row r=\"2000000000\"><c r=\"A2000000000\" t=\"inlineStr\"><is><t>x</t></is></c></row>"_s << 1;
    QTest::newRow("row 1e20 counts as absent")
        << u"<row r=\"100000000000000000000\"><c r=\"A1\"><v>1</v></c></row>"_s << 0;
    QTest::newRow("row 0") << u"<row r=\"0\"><c r=\"A1\"><v>1</v></c></row>"_s << 0;
    // Thirty letters would give a column near 26 to the 30th, far past 64 bits, so the sum must be
    // stopped before it overflows.
    QTest::newRow("30 letters") << u"<row r=\"1\"><c r=\""_s + QString(30, u'Z') + u"1\"><v>1</v></c></row>"_s
                                << 0;
    QTest::newRow("style past 64 bits")
        << u"<row r=\"1\"><c r=\"A1\" s=\"99999999999999999999\"><v>1</v></c></row>"_s << 1;
}

void TestProjectImportWorkbook::hostileNumbersStayBounded()
{
    QFETCH(QString, rows);
    QFETCH(int, cells);
    // Style 1 has a colour here, so a huge style number misread as 1 would leave a fill behind.
    const auto grid = ProjectImporter::readSheet(sheet(rows), {}, {{1, 0xFFFF0000u}});
    QCOMPARE(grid.cells.size(), cells);
    QVERIFY(grid.fills.isEmpty());
    // A far row number holding the head: the table walks only the rows that hold cells (a walk over every
    // row number would not end within the test's time; bench_project_import holds the figure).
    ProjectImporter::Sheet far;
    far.cells.insert(Key{3, 3}, u"499.2 Рама"_s);
    far.cells.insert(Key{4, 1}, u"П/П"_s);
    far.cells.insert(Key{2'000'000'000, 3}, u"Пластина"_s);
    const auto head = ProjectImporter::buildFromGrid(far);
    QVERIFY(head);
    QCOMPARE(head->items.size(), 1);
}

void TestProjectImportWorkbook::sheetOrder_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QString>("title");
    const auto noHead = sheet(u"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"_s).toUtf8();
    QTest::newRow("second sheet in tab order has the head")
        << xlsxPackage({{u"xl/worksheets/sheet2.xml"_s, noHead},
                        {u"xl/worksheets/sheet1.xml"_s, tableSheet(u"1.1 Вторая"_s).toUtf8()}})
        << u"1.1 Вторая"_s;
    // With false there are no relations and the names are sorted as text: sheet1.xml, sheet10.xml,
    // sheet2.xml, since a dot sorts before 0. sheet1 has no head, so sheet10 is taken.
    QTest::newRow("without relations by name: sheet10 before sheet2")
        << xlsxPackage({{u"xl/worksheets/sheet2.xml"_s, tableSheet(u"2 Лист два"_s).toUtf8()},
                        {u"xl/worksheets/sheet10.xml"_s, tableSheet(u"10 Лист десять"_s).toUtf8()},
                        {u"xl/worksheets/sheet1.xml"_s, noHead}},
                       false)
        << u"10 Лист десять"_s;
    // The shared strings as a workbook stores them: rich runs joined, entities decoded once.
    const auto titleCell =
        sheet(u"<row r=\"3\"><c r=\"C3\" t=\"s\"><v>0</v></c></row><row r=\"6\"><c r=\"A6\" "
              "t=\"s\"><v>1</v></c></row><row r=\"7\"><c r=\"C7\" t=\"s\"><v>1</v></c></row>"_s);
    // String 0 is the title, made of two runs joined as they are, with the space that ends the
    // first. String 1 serves both as head cell and as item name.
    QTest::newRow("shared strings decoded once")
        << xlsxPackage({{u"xl/worksheets/sheet1.xml"_s, titleCell.toUtf8()},
                        {u"xl/sharedStrings.xml"_s, "<sst><si><r><t>7 A &amp; B </t></r><r><t>&amp;lt; "
                                                    "&#1055;</t></r></si><si><t>П/П</t></si></sst>"}})
        << u"7 A & B &lt; &#1055;"_s;
    // The byte C3 opens a two-byte sequence, but a bracket cannot continue it. The bad byte
    // becomes U+FFFD, the bracket is kept and the sheet is still read.
    QTest::newRow("malformed UTF-8 replaced")
        << xlsxPackage(
               {{u"xl/worksheets/sheet1.xml"_s, tableSheet(u"8 Рама"_s).toUtf8().replace("Рама", "\xC3(")}})
        << u"8 \uFFFD("_s;
    QTest::newRow("backslash names")
        << xlsxPackage({{u"xl\\worksheets\\sheet1.xml"_s, tableSheet(u"3 Лист"_s).toUtf8()}}, false)
        << u"3 Лист"_s;
}

void TestProjectImportWorkbook::sheetOrder()
{
    QFETCH(QByteArray, book);
    QFETCH(QString, title);
    QCOMPARE(ProjectImporter::parseWorkbook(book, u"Проект.xlsx"_s).name, title);
}

void TestProjectImportWorkbook::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Which of these three messages a case expects shows how far the reading got: no usable zip,
    // no sheet in it, or no table in its sheets.
    const auto notRead = u"Файл «Проект 1.xlsx» не читается как xlsx."_s;
    const auto noSheet = u"В файле «Проект 1.xlsx» не нашлось ни одного листа."_s;
    const auto noHead = u"В таблице «Проект 1.xlsx» не нашлась шапка со столбцом «П/П».\nПохоже, это не та "
                        "таблица или её формат изменился."_s;
    QTest::newRow("not a zip") << QByteArray("П/П;Наименование\n") << notRead;
    QTest::newRow("legacy spreadsheet")
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0') << notRead;
    QTest::newRow("empty") << QByteArray() << notRead;
    QList<ZipEntry> many;
    for (int i = 0; i < 10'001; ++i)
        many.append({"x/" + QByteArray::number(i), {}, {}});
    QTest::newRow("too many entries") << zipArchive(many) << notRead;
    // A stored entry whose headers declare fewer bytes than it holds.
    auto lying = xlsxPackage({{u"xl/worksheets/sheet1.xml"_s, tableSheet(u"1 Лист"_s).toUtf8()}});
    const auto sheetBytes = tableSheet(u"1 Лист"_s).toUtf8();
    const auto size = quint32(sheetBytes.size());
    // A zip header keeps the packed and unpacked sizes side by side as four little-endian bytes
    // each, and for a stored entry they are equal, so the size written twice finds the pair. This
    // relies on a little-endian machine.
    const QByteArray declared(reinterpret_cast<const char *>(&size), 4);
    const auto smaller = quint32(size - 10);
    // replace changes each occurrence, so the local header and the central directory still agree.
    // Both now declare ten bytes too few, the entry is dropped and no sheet is left.
    lying.replace(declared + declared, QByteArray(reinterpret_cast<const char *>(&smaller), 4) +
                                           QByteArray(reinterpret_cast<const char *>(&smaller), 4));
    QTest::newRow("entry past its declared size") << lying << noSheet;
    QTest::newRow("no worksheet") << xlsxPackage({{u"xl/styles.xml"_s, "<styleSheet/>"}}) << noSheet;
    // Cut-off XML is no error in itself: the sheet counts as present but gives no head, which
    // decides the message.
    QTest::newRow("broken XML") << xlsxPackage({{u"xl/worksheets/sheet1.xml"_s,
                                                 "<worksheet><sheetData><row r=\"3\"><c r=\"C3\"><v>"}})
                                << noHead;
    QTest::newRow("sheet without head")
        << xlsxPackage({{u"xl/worksheets/sheet1.xml"_s,
                         sheet(u"<row r=\"3\"><c r=\"C3\"><v>1</v></c></row>"_s).toUtf8()}})
        << noHead;
    // The limits of what one read builds, each named in its refusal.
    const auto tooLarge = u"Таблица «Проект 1.xlsx» слишком велика: "_s;
    QByteArray cells;
    // A row holds 26 * 26 = 676 cells. The division rounds down, so one more row is needed: for a
    // limit of 500000, 739 rows stay below it and 740 give 500240 cells.
    for (qint64 row = 1; row <= ProjectImporter::kMaxGridEntries / 676 + 1; ++row) {
        const QByteArray number = QByteArray::number(row);
        cells += "<row r=\"" + number + "\">";
        for (char first = 'A'; first <= 'Z'; ++first) {
            for (char second = 'A'; second <= 'Z'; ++second)
                cells += "<c r=\"" + QByteArray(1, first) + second + number + "\"><v>1</v></c>";
        }
        cells += "</row>";
    }
    QTest::newRow("cells past the limit")
        << xlsxPackage({{u"xl/worksheets/sheet1.xml"_s, "<worksheet><sheetData>" + cells + "</sheetData>"}})
        << tooLarge + u"в ней больше 500\u00A0000 заполненных ячеек."_s;
    QTest::newRow("shared strings past the limit")
        << xlsxPackage({{u"xl/worksheets/sheet1.xml"_s, tableSheet(u"1 Лист"_s).toUtf8()},
                        {u"xl/sharedStrings.xml"_s,
                         "<sst>" +
                             ("<si><t>" + QByteArray(16'000, 'a') + "</t></si>")
                                 .repeated(ProjectImporter::kMaxSharedCharacters / 16'000) +
                             "</sst>"}})
        << tooLarge + u"в её общих строках больше 16 млн знаков."_s;
    // The spaces alone fill the limit and the bytes of the sheet take it over. The table before
    // them is good, so size is the one reason to refuse.
    QTest::newRow("unpacked past the limit")
        << xlsxPackage(
               {{u"xl/worksheets/sheet1.xml"_s,
                 tableSheet(u"1 Лист"_s).toUtf8() + QByteArray(ProjectImporter::kMaxUnpackedBytes, ' ')}})
        << tooLarge + u"распакованная, она больше 48 МБ."_s;
}

void TestProjectImportWorkbook::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QCOMPARE(messageOf(bytes), message);
}

void TestProjectImportWorkbook::manyOpenRowsStayLinear()
{
    // Start tags without their closing tags: each must not send the scan over the rest of the text again.
    // The texts are long so that a rescan per unit would take minutes and fail the test by its time limit;
    // how long the linear read takes is bench_project_import's figure.
    for (const auto &unit : {u"<row r=\"1\">"_s, u"<row"_s, u"<c r=\"A1\">"_s, u"<c"_s}) {
        const auto xml = u"<row r=\"1\">"_s + unit.repeated(200'000);
        ProjectImporter::readSheet(xml, {}, {});
        // Here an end tag does exist, but at the very end, so a search for it crosses the whole
        // text.
        ProjectImporter::readSheet(u"<row r=\"1\">"_s + xml + u"</row>"_s, {}, {});
    }
    // The same for styles, with 50000 fills opened and none closed. No result is compared;
    // finishing in time is the check.
    ProjectImporter::parseStyles(u"<fills>"_s +
                                 u"<fill><patternFill patternType=\"solid\"><fgColor"_s.repeated(50'000) +
                                 u"</fills>"_s);
}

QTEST_GUILESS_MAIN(TestProjectImportWorkbook)
#include "tst_project_import_workbook.moc"

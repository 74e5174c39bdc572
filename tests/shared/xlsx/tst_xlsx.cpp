/*
 * Tests writing and reading .xlsx workbooks in memory. One test writes a book, reads it back and
 * looks into the raw parts for what the reader does not return; the others mostly feed the reader
 * archives that zipOf() packs from hand-written XML. handMadeBook() is the sound base book, and
 * the refused and over-budget cases swap or damage its parts to reach one particular error.
 * Expected error texts are compared whole, so rewording a message in the library means changing it
 * here too. Qt Test runs each _data slot first and then its partner once per row.
 */
#include "shared/xlsx/xlsx_reader.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QtTest>

#include <zip.h>

using namespace Qt::StringLiterals;
using Xlsx::ReadCell;

class TestXlsx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip();
    void badSheetNameIsAnError();
    void handMadeWorkbook_data();
    void handMadeWorkbook();
    void sheetsInWorkbookOrder();
    void refused_data();
    void refused();
    void withinLimitsIsRead();
    void emptyCellsAreNotKept();
    void overBudget_data();
    void overBudget();
    void cellPositions_data();
    void cellPositions();
};

namespace {

// A zip archive of the given entries, made in memory.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty growable buffer serves as the archive's file; ZIP_TRUNCATE makes libzip start a new
    // archive in it rather than look for an existing one.
    auto *out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close() drops the archive's reference to the source. This extra one keeps the buffer
    // alive so that it can be read afterwards, and zip_source_free() below gives it back.
    zip_source_keep(out);
    auto *archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    for (const auto &[name, data] : entries) {
        // libzip takes ownership of a non-empty buffer only; an empty entry gets no buffer at all.
        char *copy = nullptr;
        if (!data.isEmpty()) {
            // The last argument of zip_source_buffer() tells libzip to release the buffer with
            // free(), so it must come from malloc() and not from new.
            copy = static_cast<char *>(malloc(size_t(data.size())));
            memcpy(copy, data.constData(), size_t(data.size()));
        }
        auto *source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
        const auto index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (data.isEmpty())
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // Entries are packed and written only now; before this call the buffer holds no archive.
    zip_close(archive);
    zip_source_open(out);
    // The size is found by seeking to the end, and the second seek goes back to the start, without
    // which the read would return nothing.
    zip_source_seek(out, 0, SEEK_END);
    const auto size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    QByteArray bytes(size, Qt::Uninitialized);
    zip_source_read(out, bytes.data(), zip_uint64_t(size));
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

// One entry of a zip archive held in memory; empty when it is missing.
QByteArray entryOf(const QByteArray &archiveBytes, const char *name)
{
    zip_error_t error;
    zip_error_init(&error);
    // The zero flag leaves the bytes with the caller: libzip reads them in place, so archiveBytes
    // must outlive the archive, which it does within this function.
    auto *source =
        zip_source_buffer_create(archiveBytes.constData(), zip_uint64_t(archiveBytes.size()), 0, &error);
    auto *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    QByteArray data;
    zip_stat_t stat;
    if (archive && zip_stat(archive, name, 0, &stat) == 0) {
        // stat.size is the unpacked size, so one read fills the whole array.
        data.resize(qsizetype(stat.size));
        auto *file = zip_fopen_index(archive, stat.index, 0);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
    }
    // Closes the archive without writing anything back and releases its source as well.
    if (archive)
        zip_discard(archive);
    zip_error_fini(&error);
    return data;
}

// The sheets are listed against the order of their ids and of their part names, so a reader that
// sorts by either is caught. The prefix is rel, so looking for the literal name r:id would find no
// sheet.
const QByteArray kWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Второй" sheetId="2" rel:id="rId2"/><sheet name="Первый" sheetId="1" rel:id="rId1"/></sheets>
</workbook>)";

// One target is relative to xl/ and the other starts from the root of the archive; both must lead
// to parts under xl/worksheets. The shared strings sit in strings.xml and not under the usual
// name, so they have to be found through this part.
const QByteArray kRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/a.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/b.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
</Relationships>)";

// Cells refer to these items by position from zero: 0 is the plain string, 1 the one made of two
// runs.
const QByteArray kStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>Простой</t></si>
<si><r><rPr><b/></rPr><t>Рич</t></r><r><t xml:space="preserve"> текст</t></r><rPh><t>ふりがな</t></rPh></si>
</sst>)";

// Each row serves one group of cases: strings, numbers, booleans and an error, formulas, and cells
// without references. The last row has no number and so must follow row 4 as row 5, with its cells
// at A5 and B5. AA4 has a formula but no stored value; it stands far right to set the sheet's
// width.
const QByteArray kSheetA = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>Встроенный</t></is></c></row>
<row r="2"><c r="A2"><v>1234.5</v></c><c r="B2"><v>1.2345600000000001E3</v></c><c r="C2"><v>7702070139</v></c><c r="D2"><v>0.1</v></c><c r="E2"><v>0.30000000000000004</v></c></row>
<row r="3"><c r="A3" t="b"><v>1</v></c><c r="B3" t="b"><v>0</v></c><c r="C3" t="e"><v>#DIV/0!</v></c></row>
<row r="4"><c r="A4"><f>A2*2</f><v>2469</v></c><c r="B4" t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="AA4"><f>1/0</f></c></row>
<row><c><v>5</v></c><c t="inlineStr"><is><r><t>x</t></r><r><t>y</t></r></is></c></row>
</sheetData></worksheet>)";

// A minimal sound sheet, reused below wherever a case needs a second sheet that is not itself at
// fault.
const QByteArray kSheetB = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)";

QByteArray handMadeBook()
{
    return zipOf({{u"xl/workbook.xml"_s, kWorkbook},
                  {u"xl/_rels/workbook.xml.rels"_s, kRels},
                  {u"xl/strings.xml"_s, kStrings},
                  {u"xl/worksheets/a.xml"_s, kSheetA},
                  {u"xl/worksheets/b.xml"_s, kSheetB}});
}

} // namespace

void TestXlsx::roundTrip()
{
    Xlsx::Workbook book;
    // All writes to this sheet come before the second addSheet(), so the test does not depend on
    // the reference outliving that call.
    auto &first = book.addSheet(u"Реестр задач"_s);
    Xlsx::CellStyle head;
    head.bold = true;
    head.fontSize = 14;
    head.fontColor = QColor(0x17181B);
    head.fill = QColor(0xD32027);
    head.border = true;
    head.borderColor = QColor(0x34363B);
    head.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    head.wrap = true;
    Xlsx::CellStyle money;
    money.numberFormat = u"#,##0.00"_s;
    money.alignment = Qt::AlignRight;
    first.setText(0, 0, u"Заголовок «один»"_s, head);
    // Rows and columns count from zero, first corner then last, so this is A1:D1. Only A1 was
    // given a style; the cells it covers are checked for the same fill below.
    first.merge({0, 0, 0, 3});
    first.setText(1, 0, u"Текст с & и <угловыми>"_s);
    first.setNumber(1, 1, 1234.56, money);
    first.setNumber(1, 2, -0.5);
    // A ten-digit whole number is beyond 32 bits, and its text must come back in full, without an
    // exponent.
    first.setNumber(1, 3, 7702070139.0);
    first.setColumnWidth(0, 40);
    first.setColumnWidth(1, 14.5);
    Xlsx::CellStyle onlyFill;
    onlyFill.fill = QColor(0xE8F5E9);
    // A cell with a look but no value: it must come back Empty, keep its fill and still count
    // towards the sheet's size.
    first.setStyle(2, 2, onlyFill);
    auto &second = book.addSheet(u"Лист 2"_s);
    second.setNumber(5, 1, 42);
    second.merge({1, 1, 3, 2});

    QString error;
    // The result converts to false on failure, and the reason is then in error. It is dereferenced
    // only after the check below.
    const auto bytes = book.toBytes(&error);
    QVERIFY2(bytes, qPrintable(error));
    QVERIFY(bytes->startsWith("PK"));

    const auto read = Xlsx::readWorkbook(*bytes);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.sheets.size(), 2);
    const auto &a = read.sheets.at(0);
    QCOMPARE(a.name, u"Реестр задач"_s);
    QCOMPARE(a.text(0, 0), u"Заголовок «один»"_s);
    QVERIFY(a.cell(0, 0).bold);
    QCOMPARE(a.cell(0, 0).fill, QColor(0xD32027));
    QCOMPARE(a.cell(0, 1).fill, QColor(0xD32027)); // covered cells keep the range's look
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE(a.merges, (QList<Xlsx::CellRange>{{0, 0, 0, 3}}));
    QCOMPARE(a.text(1, 0), u"Текст с & и <угловыми>"_s);
    QCOMPARE(a.cell(1, 0).kind, ReadCell::Kind::Text);
    QVERIFY(!a.cell(1, 0).bold);
    QVERIFY(!a.cell(1, 0).fill.isValid());
    QCOMPARE(a.cell(1, 1).kind, ReadCell::Kind::Number);
    QCOMPARE(a.cell(1, 1).number, 1234.56);
    QCOMPARE(a.text(1, 1), u"1234.56"_s);
    QCOMPARE(a.text(1, 2), u"-0.5"_s);
    QCOMPARE(a.text(1, 3), u"7702070139"_s);
    QCOMPARE(a.cell(2, 2).kind, ReadCell::Kind::Empty);
    QCOMPARE(a.cell(2, 2).fill, QColor(0xE8F5E9));
    // Row index 2 is reached only by the styled cell C3, so the count of 3 shows that cells
    // without a value extend the sheet.
    QCOMPARE(a.rowCount, 3);
    QCOMPARE(a.columnCount, 4);
    // What the reader does not return is checked in the parts themselves: font size and colour, border
    // colour, alignment, wrapping, number format and column widths.
    const auto styles = entryOf(*bytes, "xl/styles.xml");
    // These are literal substring checks: a writer that changed attribute order or spacing would
    // fail them even if the XML meant the same. Colours carry a leading FF for full opacity.
    QVERIFY(styles.contains(R"(<sz val="14"/><color rgb="FF17181B"/>)"));
    QVERIFY(styles.contains(R"(<left style="thin"><color rgb="FF34363B"/></left>)"));
    QVERIFY(styles.contains(R"(horizontal="center" vertical="center" wrapText="1")"));
    QVERIFY(styles.contains(R"(formatCode="#,##0.00")"));
    const auto sheetXml = entryOf(*bytes, "xl/worksheets/sheet1.xml");
    // The widths agree with 7 pixels a character plus 5 of padding, cut down to 1/256: 40 gives
    // 285 pixels, 285 / 7 * 256 is cut to 10422, and 10422 / 256 is 40.7109375. For 14.5 the 101.5
    // pixels round to 102, so 107 in all, which gives 3913 / 256 = 15.28515625. Columns count from
    // 1 in the part but from 0 in setColumnWidth().
    QVERIFY(sheetXml.contains(R"(<col min="1" max="1" width="40.7109375" customWidth="1"/>)"));
    QVERIFY(sheetXml.contains(R"(<col min="2" max="2" width="15.28515625" customWidth="1"/>)"));

    const auto &b = read.sheets.at(1);
    QCOMPARE(b.name, u"Лист 2"_s);
    // The cell was written at row 5, column 1, which is B6 when named by reference.
    QCOMPARE(b.cell(u"B6"_s).number, 42.0);
    QCOMPARE(b.merges, (QList<Xlsx::CellRange>{{1, 1, 3, 2}}));
}

void TestXlsx::badSheetNameIsAnError()
{
    Xlsx::Workbook book;
    // Excel forbids square brackets in sheet names. addSheet() reports nothing here; the error
    // comes out of toBytes().
    book.addSheet(u"Итоги [март]"_s);
    QString error;
    QVERIFY(!book.toBytes(&error));
    QCOMPARE(error, u"Недопустимое имя листа Excel: «Итоги [март]»"_s);
}

void TestXlsx::handMadeWorkbook_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<ReadCell::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("shared string") << u"A1"_s << ReadCell::Kind::Text << u"Простой"_s;
    QTest::newRow("rich runs joined, phonetic left out") << u"B1"_s << ReadCell::Kind::Text << u"Рич текст"_s;
    QTest::newRow("inline string") << u"C1"_s << ReadCell::Kind::Text << u"Встроенный"_s;
    QTest::newRow("number") << u"A2"_s << ReadCell::Kind::Number << u"1234.5"_s;
    // The file stores 1.2345600000000001E3, so neither the exponent nor the trailing digit may
    // reach the text.
    QTest::newRow("number in its shortest text") << u"B2"_s << ReadCell::Kind::Number << u"1234.56"_s;
    QTest::newRow("long whole number") << u"C2"_s << ReadCell::Kind::Number << u"7702070139"_s;
    QTest::newRow("fraction") << u"D2"_s << ReadCell::Kind::Number << u"0.1"_s;
    // 0.30000000000000004 and 0.3 are different doubles, so a text that had to read back exactly
    // would keep the tail. The expected 0.3 needs rounding to fewer digits; Excel shows at most
    // 15.
    QTest::newRow("sum as Excel shows it") << u"E2"_s << ReadCell::Kind::Number << u"0.3"_s;
    QTest::newRow("true") << u"A3"_s << ReadCell::Kind::Boolean << u"TRUE"_s;
    QTest::newRow("false") << u"B3"_s << ReadCell::Kind::Boolean << u"FALSE"_s;
    QTest::newRow("error") << u"C3"_s << ReadCell::Kind::Error << u"#DIV/0!"_s;
    QTest::newRow("cached formula number") << u"A4"_s << ReadCell::Kind::Number << u"2469"_s;
    QTest::newRow("cached formula text") << u"B4"_s << ReadCell::Kind::Text << u"ab"_s;
    QTest::newRow("formula without cache") << u"AA4"_s << ReadCell::Kind::Empty << QString();
    QTest::newRow("row and cell without reference") << u"A5"_s << ReadCell::Kind::Number << u"5"_s;
    QTest::newRow("inline rich runs") << u"B5"_s << ReadCell::Kind::Text << u"xy"_s;
    // Asking for a cell outside the sheet is allowed and gives an Empty cell with no text.
    QTest::newRow("missing cell") << u"Z9"_s << ReadCell::Kind::Empty << QString();
}

void TestXlsx::handMadeWorkbook()
{
    QFETCH(QString, reference);
    QFETCH(ReadCell::Kind, kind);
    QFETCH(QString, text);
    const auto read = Xlsx::readWorkbook(handMadeBook());
    QVERIFY2(read.ok(), qPrintable(read.error));
    // Index 1 is the sheet stored in a.xml, since the workbook lists b.xml first.
    const auto cell = read.sheets.at(1).cell(reference);
    QCOMPARE(cell.kind, kind);
    QCOMPARE(cell.text, text);
}

void TestXlsx::sheetsInWorkbookOrder()
{
    const auto read = Xlsx::readWorkbook(handMadeBook());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.sheets.size(), 2);
    QCOMPARE(read.sheets.at(0).name, u"Второй"_s);
    QCOMPARE(read.sheets.at(0).text(0, 0), u"Простой"_s);
    QCOMPARE(read.sheets.at(1).name, u"Первый"_s);
    QCOMPARE(read.sheets.at(1).rowCount, 5);
    // AA is column 26 from zero, so the empty AA4 alone makes the width 27.
    QCOMPARE(read.sheets.at(1).columnCount, 27);
}

void TestXlsx::refused_data()
{
    const auto damaged = u"Файл повреждён или не является книгой Excel (.xlsx)."_s;
    const auto book = handMadeBook();
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Xlsx::ReadLimits>("limits");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << Xlsx::ReadLimits{} << damaged;
    QTest::newRow("text file") << QByteArray("№;Сумма\n1;100\n") << Xlsx::ReadLimits{} << damaged;
    // A zip keeps its directory at the end, so the first half has none and cannot be opened.
    QTest::newRow("truncated archive") << book.left(book.size() / 2) << Xlsx::ReadLimits{} << damaged;
    QByteArray corrupted = book;
    // Offset 60 lies past the first entry's header, which is 30 bytes plus a 15-byte name. The
    // directory at the end stays whole, so the archive still opens and the damage shows only when
    // the entry is read. XOR with a nonzero value changes every byte it touches.
    for (qsizetype i = 60; i < 200; ++i)
        corrupted[i] = char(corrupted[i] ^ 0x5A);
    QTest::newRow("corrupted entry data") << corrupted << Xlsx::ReadLimits{} << damaged;
    QTest::newRow("zip without workbook")
        << zipOf({{u"readme.txt"_s, "hello"}}) << Xlsx::ReadLimits{} << damaged;
    // The sheet ends with three elements still open; one bad sheet refuses the whole book, though
    // the other is sound.
    QTest::newRow("broken sheet xml") << zipOf({{u"xl/workbook.xml"_s, kWorkbook},
                                                {u"xl/_rels/workbook.xml.rels"_s, kRels},
                                                {u"xl/strings.xml"_s, kStrings},
                                                {u"xl/worksheets/a.xml"_s, "<worksheet><sheetData><row>"},
                                                {u"xl/worksheets/b.xml"_s, kSheetB}})
                                      << Xlsx::ReadLimits{} << damaged;
    QTest::newRow("old binary xls")
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0') << Xlsx::ReadLimits{}
        << u"Файл сохранён в старом формате Excel (.xls) или защищён паролем. "
           u"Сохраните его в Excel как книгу .xlsx без пароля и выберите снова."_s;
    // The base book has five entries, one more than this limit allows. The second figure limits
    // the unpacked bytes.
    QTest::newRow("too many entries") << book << Xlsx::ReadLimits{4, 1 << 20}
                                      << u"Файл слишком велик для книги Excel: в нём больше 4 частей."_s;
    // A limit of 1000 bytes is still reported as 1 MB, so the message does not say zero for small
    // limits.
    QTest::newRow("unpacks too large") << book << Xlsx::ReadLimits{100, 1000}
                                       << u"Книга Excel слишком велика: распакованная, она больше 1 МБ."_s;
    // 145 MB of spaces pack into a small archive, so the limit must be about unpacked size. The
    // relationships part is left out here, yet the size error is expected rather than the one for
    // a damaged file.
    QTest::newRow("unpacks past the default limit")
        << zipOf({{u"xl/workbook.xml"_s, kWorkbook}, {u"xl/worksheets/a.xml"_s, QByteArray(145 << 20, ' ')}})
        << Xlsx::kReadLimits << u"Книга Excel слишком велика: распакованная, она больше 144 МБ."_s;
    // Both sheets name rId1 and so lead to the same part, which is refused rather than read twice.
    const QByteArray twice =
        R"(<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/><sheet name="b" r:id="rId1"/>
</sheets></workbook>)";
    QTest::newRow("one sheet listed twice") << zipOf({{u"xl/workbook.xml"_s, twice},
                                                      {u"xl/_rels/workbook.xml.rels"_s, kRels},
                                                      {u"xl/worksheets/a.xml"_s, kSheetB}})
                                            << Xlsx::ReadLimits{} << damaged;
    // The first is one past Excel's last row, 1048576. 2147483648 no longer fits a 32-bit int,
    // -2147483648 is the smallest int, from which taking 1 would overflow, and 0 is wrong because
    // rows count from 1.
    for (const char *number : {"1048577", "2147483648", "-2147483648", "0"}) {
        const QByteArray sheet = R"(<worksheet><sheetData><row r=")" + QByteArray(number) +
                                 R"("><c><v>1</v></c></row></sheetData></worksheet>)";
        QTest::newRow(qPrintable(u"row number "_s + QString::fromLatin1(number)))
            << zipOf({{u"xl/workbook.xml"_s, kWorkbook},
                      {u"xl/_rels/workbook.xml.rels"_s, kRels},
                      {u"xl/worksheets/a.xml"_s, sheet},
                      {u"xl/worksheets/b.xml"_s, kSheetB}})
            << Xlsx::ReadLimits{} << damaged;
    }
    // One column past XFD, the last one, and one row past 1048576.
    for (const char *reference : {"XFE1", "A1048577"}) {
        const QByteArray sheet = R"(<worksheet><sheetData><row r="1"><c r=")" + QByteArray(reference) +
                                 R"("><v>1</v></c></row></sheetData></worksheet>)";
        QTest::newRow(qPrintable(u"cell "_s + QString::fromLatin1(reference)))
            << zipOf({{u"xl/workbook.xml"_s, kWorkbook},
                      {u"xl/_rels/workbook.xml.rels"_s, kRels},
                      {u"xl/worksheets/a.xml"_s, sheet},
                      {u"xl/worksheets/b.xml"_s, kSheetB}})
            << Xlsx::ReadLimits{} << damaged;
    }
    QList<std::pair<QString, QByteArray>> many;
    for (int i = 0; i < 10'001; ++i)
        many.append({u"e%1"_s.arg(i), QByteArray()});
    QTest::newRow("over the default entry limit")
        << zipOf(many) << Xlsx::ReadLimits{}
        << u"Файл слишком велик для книги Excel: в нём больше 10\u00A0000 частей."_s;
}

void TestXlsx::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Xlsx::ReadLimits, limits);
    QFETCH(QString, error);
    const auto read = Xlsx::readWorkbook(bytes, limits);
    QCOMPARE(read.error, error);
    // A failed read must not hand over the sheets it had finished before the error.
    QVERIFY(read.sheets.isEmpty());
}

void TestXlsx::emptyCellsAreNotKept()
{
    // Empty cells only widen the sheet; an empty cell after a filled one in the same place clears it.
    const QByteArray sheet = R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c><c r="A1"/></row>)" +
                             QByteArray(R"(<row r="2"><c/></row>)").repeated(200'000) +
                             R"(<row r="300000"><c r="C300000"><v>2</v></c><c r="Z300000"/></row>)" +
                             "</sheetData></worksheet>";
    // There is no strings.xml here although kRels names it and b.xml uses string 0. The read is
    // still expected to succeed, so the cases in refused_data() that leave it out are not refused
    // for that.
    const auto read = Xlsx::readWorkbook(zipOf({{u"xl/workbook.xml"_s, kWorkbook},
                                                {u"xl/_rels/workbook.xml.rels"_s, kRels},
                                                {u"xl/worksheets/a.xml"_s, sheet},
                                                {u"xl/worksheets/b.xml"_s, kSheetB}}));
    QVERIFY2(read.ok(), qPrintable(read.error));
    const auto &a = read.sheets.at(1);
    QCOMPARE(a.cells.size(), 1);
    QCOMPARE(a.text(299'999, 2), u"2"_s);
    QCOMPARE(a.rowCount, 300'000);
    QCOMPARE(a.columnCount, 26);
}

void TestXlsx::overBudget_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const auto book = [](const QByteArray &sheet, const QByteArray &strings) {
        return zipOf({{u"xl/workbook.xml"_s, kWorkbook},
                      {u"xl/_rels/workbook.xml.rels"_s, kRels},
                      {u"xl/strings.xml"_s, strings},
                      {u"xl/worksheets/a.xml"_s, sheet},
                      {u"xl/worksheets/b.xml"_s, kSheetB}});
    };
    QByteArray rows;
    // Goes one row of 1000 cells over: with the 500,000 of the message that is 501 rows. Rows and
    // cells carry no references, so each must be placed after the one before.
    for (qint64 row = 1; row <= Xlsx::kMaxCells / 1000 + 1; ++row)
        rows += "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>";
    const QByteArray many = "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
    QTest::newRow("filled cells")
        << book(many, kStrings)
        << u"Книга Excel слишком велика: в ней больше 500\u00A0000 заполненных ячеек."_s;
    const auto strings = u"Книга Excel слишком велика: в её общих строках больше 16 млн знаков."_s;
    // The text is exactly as long as the limit and must still be refused, so an item has to cost
    // something beyond its characters.
    QTest::newRow("one long shared string")
        << book(kSheetA, "<sst><si><t>" + QByteArray(Xlsx::kMaxSharedCharacters, 'a') + "</t></si></sst>")
        << strings;
    // Empty items hold no characters at all, so each must be charged for itself. At 16 apiece
    // these come to just over the limit; at 15 they would stay below it.
    QTest::newRow("countless empty shared strings")
        << book(kSheetA,
                "<sst>" + QByteArray("<si/>").repeated(Xlsx::kMaxSharedCharacters / 16 + 1) + "</sst>")
        << strings;
}

void TestXlsx::overBudget()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const auto read = Xlsx::readWorkbook(bytes);
    QCOMPARE(read.error, error);
    // The flag lets a caller tell a book that is too big from a damaged one without comparing
    // messages.
    QVERIFY(read.tooLarge);
    QVERIFY(read.sheets.isEmpty());
}

void TestXlsx::withinLimitsIsRead()
{
    const auto book = handMadeBook();
    qint64 total = 0;
    for (const auto &part : {kWorkbook, kRels, kStrings, kSheetA, kSheetB})
        total += part.size();
    // Both limits are inclusive: exactly five entries and exactly the sum of their unpacked sizes
    // must pass.
    QVERIFY(Xlsx::readWorkbook(book, {5, total}).ok());
}

void TestXlsx::cellPositions_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("A1") << u"A1"_s << 0 << 0;
    QTest::newRow("Z10") << u"Z10"_s << 9 << 25;
    QTest::newRow("AA1") << u"AA1"_s << 0 << 26;
    // The last cell there is: X, F, D give 24 * 676 + 6 * 26 + 4 = 16384, which is 16383 from
    // zero.
    QTest::newRow("XFD1048576") << u"XFD1048576"_s << 1048575 << 16383;
    QTest::newRow("lower case") << u"b2"_s << 1 << 1;
    // From here on -1 marks a reference that must give no position at all.
    QTest::newRow("no row") << u"AB"_s << -1 << -1;
    QTest::newRow("no column") << u"12"_s << -1 << -1;
    QTest::newRow("row zero") << u"A0"_s << -1 << -1;
    QTest::newRow("beyond the last row") << u"A1048577"_s << -1 << -1;
    QTest::newRow("beyond the last column") << u"XFE1"_s << -1 << -1;
    // 4294967297 is 2^32 + 1 and would wrap round to row 1 in 32 bits, passing for A1.
    QTest::newRow("row beyond 32 bits") << u"A4294967297"_s << -1 << -1;
    // Qt's number parsing accepts a leading sign, so digits have to be checked for separately.
    QTest::newRow("signed row") << u"A+1"_s << -1 << -1;
    // A letter by Unicode but not one of A to Z, so a general letter test is not enough.
    QTest::newRow("cyrillic letter") << u"Б2"_s << -1 << -1;
}

void TestXlsx::cellPositions()
{
    QFETCH(QString, reference);
    QFETCH(int, row);
    QFETCH(int, column);
    const auto position = Xlsx::cellPosition(reference);
    // Returning here also keeps the lines below from dereferencing an empty position.
    if (row < 0) {
        QVERIFY(!position);
        return;
    }
    QVERIFY(position);
    QCOMPARE(position->first, row);
    QCOMPARE(position->second, column);
}

// Runs without creating an application object, so tests added here cannot count on an event loop.
QTEST_APPLESS_MAIN(TestXlsx)
#include "tst_xlsx.moc"

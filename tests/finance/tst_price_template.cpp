/*
 * Checks the price workbook in both directions and the notice that sums up an import. Export tests
 * build a workbook from price items, look at its raw XML and then read it back as an import would.
 * Import tests write small tables to real xlsx bytes and parse those, so the row reader gets what
 * a file yields and not the workbook in memory. The tests share no state, and each builds its own
 * workbook.
 */
#include "finance/price_template.h"
#include "shared/zip/zip_archive.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QList<Xlsx::ReadSheet> readBack(const Xlsx::Workbook &workbook)
{
    const auto bytes = workbook.toBytes();
    // A workbook that cannot be written gives no sheets, so a test that expects rows fails at its
    // comparison and no empty optional is dereferenced.
    if (!bytes)
        return {};
    return Xlsx::readWorkbook(*bytes).sheets;
}

// A filled workbook: rows of column texts, "#" before a value writes it as a number, "%" before a number
// format and "|" a number under that format ("%dd.mm.yyyy|46023").
Xlsx::Workbook filled(const QList<QStringList> &rows, const QString &name = u"Лист"_s)
{
    Xlsx::Workbook workbook;
    Xlsx::Sheet &sheet = workbook.addSheet(name);
    for (int r = 0; r < rows.size(); ++r) {
        // Rows may differ in length; the cells past the end of a short row are never written.
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r][c];
            if (text.startsWith(u'#')) {
                // The conversion takes a point as the decimal mark, and a mistyped number silently
                // becomes 0.
                sheet.setNumber(r, c, text.mid(1).toDouble());
            } else if (text.startsWith(u'%')) {
                Xlsx::CellStyle style;
                // For "%dd.mm.yyyy|46023" this takes "dd.mm.yyyy", and the next line takes 46023.
                // The first "|" ends the format, so a format cannot contain one itself.
                style.numberFormat = text.mid(1).section(u'|', 0, 0);
                sheet.setNumber(r, c, text.section(u'|', 1).toDouble(), style);
            } else if (!text.isNull()) {
                // A null text leaves the cell out of the sheet, while an empty or blank one is
                // written as a text cell.
                sheet.setText(r, c, text);
            }
        }
    }
    return workbook;
}

} // namespace

class TestPriceTemplate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportReadsBack_data();
    void exportReadsBack();
    void importRows_data();
    void importRows();
    void extraSheetsAreRead();
    void resultNotice_data();
    void resultNotice();
};

void TestPriceTemplate::exportReadsBack_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("unpricedCell");
    // The unpriced cell is the price of the second item: row 3, as the header takes row 1, in
    // column C here and in column B for fasteners, which have no thickness column.
    QTest::newRow("sheet") << u"sheet"_s << u"Листовой металл"_s
                           << QStringList{u"МАТЕРИАЛ"_s, u"ТОЛЩИНА, мм"_s, u"ЦЕНА, руб/кг"_s} << u"C3"_s;
    QTest::newRow("fastener") << u"fastener"_s << u"Метизы"_s
                              << QStringList{u"НАИМЕНОВАНИЕ"_s, u"ЦЕНА, руб/шт"_s} << u"B3"_s;
}

void TestPriceTemplate::exportReadsBack()
{
    QFETCH(QString, section);
    QFETCH(QString, sheetName);
    QFETCH(QStringList, header);
    QFETCH(QString, unpricedCell);
    // 97.15 is no exact binary fraction: it must read back as typed, not as its nearest neighbour.
    const QList<PriceItem> items{{1, u"Ст20"_s, u"16"_s, 97.15, {}}, {2, u"Ст3"_s, u"1.5"_s, 0, {}}};
    // The second item has price 0, which stands for no price and must be written as an empty cell,
    // not as a zero.
    const std::optional<QByteArray> bytes = PriceTemplate::build(items, section).toBytes();
    QVERIFY(bytes);
    // Stored as typed, for any program that reads the file: the shortest digits and an empty text cell.
    ZipArchive archive;
    // The raw XML is needed because a longer run of digits could parse to the same double, so
    // reading back would not show it.
    QCOMPARE(archive.open(*bytes), ZipArchive::Open::Ok);
    // A missing part gives empty bytes, so the next check fails instead of reading an empty
    // optional.
    const QByteArray xml = archive.read(u"xl/worksheets/sheet1.xml"_s).value_or(QByteArray());
    QVERIFY2(xml.contains("<v>97.15</v>"), xml.constData());
    // No cell may refer to a style, the header included.
    QVERIFY2(!xml.contains(" s=\""), xml.constData());
    QVERIFY2(xml.contains("<c r=\"" + unpricedCell.toLatin1() + "\" t=\"inlineStr\"><is><t></t></is></c>"),
             xml.constData());
    const QList<Xlsx::ReadSheet> sheets = Xlsx::readWorkbook(*bytes).sheets;
    // Ends the test here unless there is exactly one sheet, which makes sheets[0] below valid.
    QCOMPARE(sheets.size(), 1);
    const Xlsx::ReadSheet &sheet = sheets[0];
    QCOMPARE(sheet.name, sheetName);
    for (int c = 0; c < header.size(); ++c)
        QCOMPARE(sheet.text(0, c), header[c]);
    const bool sheetMetal = section == u"sheet";
    // Columns and rows count from 0 here, so row 1 is the first item below the header.
    const int price = sheetMetal ? 2 : 1;
    QCOMPARE(sheet.text(1, 0), u"Ст20"_s);
    if (sheetMetal) {
        // The thickness stays text, as the server gave it.
        QCOMPARE(sheet.cell(1, 1).kind, Xlsx::ReadCell::Kind::Text);
        QCOMPARE(sheet.text(1, 1), u"16"_s);
    }
    QCOMPARE(sheet.cell(1, price).kind, Xlsx::ReadCell::Kind::Number);
    QCOMPARE(sheet.cell(1, price).number, 97.15);
    QCOMPARE(sheet.text(1, price), u"97.15"_s);
    QCOMPARE(sheet.cell(2, price).kind, Xlsx::ReadCell::Kind::Text);
    QCOMPARE(sheet.text(2, price), QString());
    QVERIFY(!sheet.cell(1, price).bold);

    // Read back unchanged, every row goes, the empty price as 0 and not counted as non-numeric.
    const PriceTemplate::ReadRows rows = PriceTemplate::readRows(sheets, section);
    QCOMPARE(rows.items.size(), 2);
    QCOMPARE(rows.items[0].material, u"Ст20"_s);
    // The fastener sheet has no thickness column, so the "16" of the item is lost on the way and
    // reads back empty.
    QCOMPARE(rows.items[0].thickness, sheetMetal ? u"16"_s : QString());
    QCOMPARE(rows.items[0].price, 97.15);
    QCOMPARE(rows.items[1].price, 0.0);
    QCOMPARE(rows.nonNumeric, 0);
    QCOMPARE(PriceTemplate::fileName(section),
             sheetMetal ? u"Закупочные_цены_листовой_металл.xlsx"_s : u"Закупочные_цены_метизы.xlsx"_s);
}

void TestPriceTemplate::importRows_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("materials");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<int>("nonNumeric");
    const QStringList header{u"МАТЕРИАЛ"_s, u"ТОЛЩИНА, мм"_s, u"ЦЕНА, руб/кг"_s};
    // The header row gives no item and does not count its price heading as a non-numeric price.
    QTest::newRow("only a header") << QList<QStringList>{header} << u"sheet"_s << QStringList{}
                                   << QList<double>{} << 0;
    // The text "1 250,50 ₽" loses its spaces and rouble sign and reads as 1250.5, the same as the
    // number cell below it. The material is trimmed.
    QTest::newRow("typed prices") << QList<QStringList>{header,
                                                        {u" Ст20 "_s, u" 16 "_s, u"1 250,50 ₽"_s},
                                                        {u"Ст3"_s, u"2"_s, u"#1250.5"_s}}
                                  << u"sheet"_s << QStringList{u"Ст20"_s, u"Ст3"_s}
                                  << QList<double>{1250.5, 1250.5} << 0;
    // There is no header, so the first row is already data. The count of 3 covers the word, the
    // zero and the -3; the row without a price cell is not counted. The word becomes 0, but -3 is
    // kept as it is.
    QTest::newRow("word, zero and negative prices")
        << QList<QStringList>{{u"Ст20"_s, u"16"_s, u"дорого"_s},
                              {u"Ст20"_s, u"20"_s, u"#0"_s},
                              {u"Ст20"_s, u"25"_s, u"-3"_s},
                              {u"Ст20"_s, u"30"_s}}
        << u"sheet"_s << QStringList{u"Ст20"_s, u"Ст20"_s, u"Ст20"_s, u"Ст20"_s} << QList<double>{0, 0, -3, 0}
        << 3;
    // A row is dropped without being counted when column A is missing or blank, or begins with a
    // header word in any case. So a material named "материал особый" is dropped too, and only
    // "Ст45" remains.
    QTest::newRow("empty column A and a material beginning like a header")
        << QList<QStringList>{{QString(), u"16"_s, u"100"_s},
                              {u"материал особый"_s, u"1"_s, u"5"_s},
                              {u"наименование болта"_s, u"1"_s, u"5"_s},
                              {u"  "_s, u"1"_s, u"5"_s},
                              {u"Ст45"_s, u"8"_s, u"120"_s}}
        << u"sheet"_s << QStringList{u"Ст45"_s} << QList<double>{120} << 0;
    // A date or a time is stored as a number of days; it is no price.
    QTest::newRow("date and time cells")
        << QList<QStringList>{header,
                              {u"Ст20"_s, u"16"_s, u"%dd.mm.yyyy|46023"_s},
                              {u"Ст20"_s, u"20"_s, u"%hh:mm|0.5"_s},
                              {u"Ст20"_s, u"25"_s, u"%#,##0.00\\ [$₽-419]|1250.5"_s},
                              {u"Ст20"_s, u"30"_s, u"%0.00|95.5"_s}}
        << u"sheet"_s << QStringList{u"Ст20"_s, u"Ст20"_s, u"Ст20"_s, u"Ст20"_s}
        << QList<double>{0, 0, 1250.5, 95.5} << 2;
    // Fastener prices come from the second column; the 999 in the third must be ignored.
    QTest::newRow("fastener columns")
        << QList<QStringList>{{u"НАИМЕНОВАНИЕ"_s, u"ЦЕНА, руб/шт"_s}, {u"Болт М12"_s, u"#12.5"_s, u"999"_s}}
        << u"fastener"_s << QStringList{u"Болт М12"_s} << QList<double>{12.5} << 0;
}

void TestPriceTemplate::importRows()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, section);
    QFETCH(QStringList, materials);
    QFETCH(QList<double>, prices);
    QFETCH(int, nonNumeric);
    const PriceTemplate::ReadRows read = PriceTemplate::readRows(readBack(filled(rows)), section);
    // Gathering the values into lists lets one comparison cover their number, order and content.
    QStringList gotMaterials;
    QList<double> gotPrices;
    for (const PriceImportItem &item : read.items) {
        gotMaterials << item.material;
        gotPrices << item.price;
        // A null and an empty QString compare equal, so either passes.
        if (section == u"fastener")
            QCOMPARE(item.thickness, QString());
    }
    QCOMPARE(gotMaterials, materials);
    QCOMPARE(gotPrices, prices);
    // For the date and time row this expects 2: the cells 46023 and 0.5 are refused for their
    // formats, while the rouble and plain number formats pass.
    QCOMPARE(read.nonNumeric, nonNumeric);
}

void TestPriceTemplate::extraSheetsAreRead()
{
    Xlsx::Workbook workbook;
    // A material alone is enough for an item; its thickness stays empty.
    workbook.addSheet(u"Первый"_s).setText(0, 0, u"Ст3"_s);
    Xlsx::Sheet &second = workbook.addSheet(u"Sheet2"_s);
    // The second sheet starts at its fourth row, with no header and empty rows above, and its name
    // differs from the exported one; it must be read all the same.
    second.setText(3, 0, u"Ст20"_s);
    second.setText(3, 1, u"16"_s);
    second.setNumber(3, 2, 90);
    const PriceTemplate::ReadRows read = PriceTemplate::readRows(readBack(workbook), u"sheet"_s);
    // Items follow the order of the sheets.
    QCOMPARE(read.items.size(), 2);
    QCOMPARE(read.items[0].material, u"Ст3"_s);
    QCOMPARE(read.items[0].thickness, QString());
    QCOMPARE(read.items[1].thickness, u"16"_s);
    QCOMPARE(read.items[1].price, 90.0);
}

void TestPriceTemplate::resultNotice_data()
{
    QTest::addColumn<int>("updated");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("same");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("nonNumeric");
    QTest::addColumn<QString>("notice");
    QTest::newRow("nothing") << 0 << 0 << 0 << 0 << 0 << u"Изменений нет."_s;
    // The rows without a price are the skipped ones less the non-numeric ones, 3 - 1 = 2. Parts
    // are joined by a comma and two spaces.
    QTest::newRow("all") << 2 << 1 << 4 << 3 << 1
                         << u"изменено цен: 2,  добавлено позиций: 1,  без изменений: 4,  без цены: 2,  "
                            u"нечисловых цен: 1"_s;
    // The server counts the rows of a text price as without a price too: each row is said once.
    QTest::newRow("only text prices") << 1 << 0 << 0 << 2 << 2 << u"изменено цен: 1,  нечисловых цен: 2"_s;
    // With no non-numeric prices all 5 skipped rows are named, and parts with a count of 0 are
    // left out.
    QTest::newRow("only skipped") << 0 << 0 << 0 << 5 << 0 << u"без цены: 5"_s;
}

void TestPriceTemplate::resultNotice()
{
    QFETCH(int, updated);
    QFETCH(int, added);
    QFETCH(int, same);
    QFETCH(int, skipped);
    QFETCH(int, nonNumeric);
    QFETCH(QString, notice);
    // The braces fill the server's counts by position, so their order matters. The non-numeric
    // count is passed apart, as it comes from reading the file.
    QCOMPARE(PriceTemplate::resultNotice({updated, added, same, skipped}, nonNumeric), notice);
}

QTEST_GUILESS_MAIN(TestPriceTemplate)
#include "tst_price_template.moc"

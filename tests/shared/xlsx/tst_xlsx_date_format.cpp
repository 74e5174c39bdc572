/*
 * Tests how number formats are told to be dates or times. A table puts pairs of format id and
 * format code straight to isDateTimeFormat(), and a second test writes a small workbook and reads
 * it back to see the answer arrive on the cells.
 */
#include "shared/xlsx/xlsx_date_format.h"
#include "shared/xlsx/xlsx_reader.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// A number shown as a date or a time is told apart from one shown as a number, by the built-in format's id
// or by the workbook's own format code.
class TestXlsxDateFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data();
    void formats();
    void cellsCarryIt();
};

void TestXlsxDateFormat::formats_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("dateTime");
    // An empty code leaves the decision to the id; these first rows go by that alone.
    QTest::newRow("general") << 0 << QString() << false;
    QTest::newRow("built-in number") << 4 << QString() << false;
    QTest::newRow("built-in text") << 49 << QString() << false;
    QTest::newRow("built-in date") << 14 << QString() << true;
    QTest::newRow("built-in date and time") << 22 << QString() << true;
    QTest::newRow("built-in elapsed time") << 46 << QString() << true;
    QTest::newRow("built-in East Asian date") << 57 << QString() << true;
    // Id 14 alone means a date, as above, but a code that is present wins.
    QTest::newRow("code decides over the id") << 14 << u"General"_s << false;
    QTest::newRow("day month year") << 164 << u"dd.mm.yyyy"_s << true;
    QTest::newRow("locale and month name") << 165 << u"[$-419]d mmmm yyyy"_s << true;
    QTest::newRow("time") << 166 << u"hh:mm"_s << true;
    QTest::newRow("minutes and seconds") << 167 << u"mm:ss"_s << true;
    // Brackets cannot simply be skipped: [h] is an elapsed time and counts, while the d in [Red]
    // below must not.
    QTest::newRow("elapsed hours") << 168 << u"[h]:mm"_s << true;
    QTest::newRow("capital date letters") << 169 << u"DD/MM/YY"_s << true;
    QTest::newRow("colour and thousands") << 170 << u"[Red]#,##0.00"_s << false;
    QTest::newRow("rouble currency") << 171 << u"#,##0.00\\ [$₽-419]"_s << false;
    // Text in quotes is shown as it stands, so letters inside it say nothing about dates. The row
    // with 0" d" tests the same with a real date letter.
    QTest::newRow("quoted unit") << 172 << u"#,##0.00\\ \"руб.\""_s << false;
    QTest::newRow("quoted day letter") << 173 << u"0\" d\""_s << false;
    // A backslash makes the next character plain text, so neither h nor s counts here.
    QTest::newRow("escaped letters") << 174 << u"0\\h\\s"_s << false;
    QTest::newRow("accounting")
        << 175 << u"_-* #,##0.00\\ _₽_-;\\-* #,##0.00\\ _₽_-;_-* \"-\"??\\ _₽_-;_-@_-"_s << false;
    QTest::newRow("scientific") << 176 << u"0.00E+00"_s << false;
    QTest::newRow("general by code") << 177 << u"General"_s << false;
}

void TestXlsxDateFormat::formats()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(bool, dateTime);
    QCOMPARE(Xlsx::isDateTimeFormat(id, code), dateTime);
}

// Only number cells under a date or time format carry the mark; a text cell under one does not.
void TestXlsxDateFormat::cellsCarryIt()
{
    Xlsx::Workbook workbook;
    Xlsx::Sheet &sheet = workbook.addSheet(u"Лист"_s);
    Xlsx::CellStyle date;
    date.numberFormat = u"dd.mm.yyyy"_s;
    Xlsx::CellStyle money;
    money.numberFormat = u"#,##0.00"_s;
    // 46023 is the serial number of 1 January 2026, the same day the text cell spells out.
    // Repeating the number under three formats leaves the format as the only thing that can set
    // the mark.
    sheet.setNumber(0, 0, 46023, date);
    sheet.setNumber(0, 1, 46023, money);
    sheet.setNumber(0, 2, 46023);
    sheet.setText(0, 3, u"01.01.2026"_s, date);
    const auto bytes = workbook.toBytes();
    QVERIFY(bytes);
    const Xlsx::ReadResult read = Xlsx::readWorkbook(*bytes);
    QVERIFY(read.ok());
    const Xlsx::ReadSheet &back = read.sheets.at(0);
    QVERIFY(back.cell(0, 0).dateTime);
    // The mark does not change the text: it stays the serial number, and turning it into a date is
    // left to the caller.
    QCOMPARE(back.cell(0, 0).text, u"46023"_s);
    QVERIFY(!back.cell(0, 1).dateTime);
    QVERIFY(!back.cell(0, 2).dateTime);
    QVERIFY(!back.cell(0, 3).dateTime);
}

// No application object is created; the tests work on values in memory.
QTEST_APPLESS_MAIN(TestXlsxDateFormat)
#include "tst_xlsx_date_format.moc"

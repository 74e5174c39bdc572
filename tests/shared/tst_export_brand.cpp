/*
 * Checks what gives exported documents their common look: the HTML head and style, the date
 * stamps, the subtitle, file names, escaping, the recoloured SVG marks and the head rows of an
 * Excel sheet. The text helpers are compared with exact strings, so a change in the markup or the
 * style has to be made here as well. The Excel head is written to bytes and read back, while font
 * sizes are checked on the sheet in memory. The last test opens the format dialog through its
 * coroutine and answers it with a click or a key.
 */
#include "shared/export_brand.h"
#include "shared/xlsx/xlsx_reader.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed moment whose day, month, hour and minute are all below ten, so a missing leading zero
// would show.
const QDateTime kAt(QDate(2025, 3, 3), QTime(9, 5));
// The part of the head that does not depend on the brand. headHtml puts the opening of the table
// and the mark cells before it. The title is in its escaped form, and the subtitle is the joined
// result of the parts given there.
const auto kTail = u"<td class=\"bar\"><div></div></td><td class=\"sys\">КВИЛМО<span>-2</span></td>"
                   u"<td class=\"from\">Выгружено из системы КВИЛМО-2<br>03.03.2025 09:05</td></tr></table>"
                   u"<div class=\"rule\"></div><h1>Реестр &lt;A&gt; &amp; &quot;Б&quot;</h1>"
                   u"<div class=\"sub\">Отдел · Склад</div>"_s;

// Null until the dialog is visible, so the test can poll it. It is found by object name because
// askExportFormat returns only a task.
QDialog *openDialog()
{
    for (auto *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"exportFormatDialog"_s && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

} // namespace

class TestExportBrand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headHtml_data();
    void headHtml();
    void documentTitleIsEscaped();
    void css();
    void stamps();
    void subtitle_data();
    void subtitle();
    void safeName_data();
    void safeName();
    void escape_data();
    void escape();
    void loadRecoloursMarks();
    void loadBundledMarks();
    void loadMissingMarks();
    void excelHeadRows();
    void excelBoldKeepsValues();
    void askExportFormatAnswers_data();
    void askExportFormatAnswers();
};

// ExportBrand is filled in the order sign, wordmark. A missing mark leaves out its cell, and the
// text cell appears only when both are missing.
void TestExportBrand::headHtml_data()
{
    QTest::addColumn<ExportBrand>("brand");
    QTest::addColumn<QString>("cells");
    QTest::newRow("both marks missing") << ExportBrand{} << u"<td class=\"sys\">TARSU</td>"_s;
    QTest::newRow("only the wordmark")
        << ExportBrand{QString(), u"<svg>M</svg>"_s} << u"<td class=\"mark\"><svg>M</svg></td>"_s;
    QTest::newRow("only the sign") << ExportBrand{u"<svg>Z</svg>"_s, QString()}
                                   << u"<td class=\"znak\"><svg>Z</svg></td>"_s;
    QTest::newRow("both marks")
        << ExportBrand{u"<svg>Z</svg>"_s, u"<svg>M</svg>"_s}
        << u"<td class=\"znak\"><svg>Z</svg></td><td class=\"mark\"><svg>M</svg></td>"_s;
}

void TestExportBrand::headHtml()
{
    QFETCH(ExportBrand, brand);
    QFETCH(QString, cells);
    // A blank part and a padded one go in, and the expected tail holds just the two trimmed names.
    const auto subtitle = exportSubtitle({u" "_s, u"Отдел"_s, u" Склад "_s});
    QCOMPARE(exportBrandHtml(brand, u"Реестр <A> & \"Б\""_s, subtitle, kAt),
             u"<table class=\"brand\"><tr>"_s + cells + kTail);
}

// The title carries the date without the time, and the heading's special characters are escaped
// here too.
void TestExportBrand::documentTitleIsEscaped()
{
    QCOMPARE(exportHtmlTitle(u"Реестр <A> & \"Б\""_s, kAt),
             u"КВИЛМО-2 — Реестр &lt;A&gt; &amp; &quot;Б&quot; (03.03.2025)"_s);
}

void TestExportBrand::css()
{
    QCOMPARE(exportBrandCss(),
             u"table.brand{border-collapse:collapse;margin:0 0 2mm 0;}"
             u"table.brand td{border:none;padding:0 4mm 0 0;vertical-align:bottom;}"
             u"td.znak svg{height:12mm;width:auto;display:block;}"
             u"td.mark svg{height:6mm;width:auto;display:block;}"
             u"td.bar div{width:1px;height:9mm;background:#bbb;}"
             u"td.sys{font-size:15pt;font-weight:bold;letter-spacing:1px;color:#17181B;white-space:nowrap;}"
             u"td.sys span{color:#D32027;}"
             u"td.from{padding:0;font-size:8pt;color:#555;text-align:right;white-space:nowrap;}"
             u".rule{border-top:3px solid #D32027;margin:0 0 3mm 0;}"
             u"h1{font-size:14pt;margin:0 0 2mm 0;letter-spacing:1px;}"
             u".sub{font-size:9pt;color:#444;margin:0 0 4mm 0;}"_s);
    QVERIFY(!exportBrandCss().contains(u'\n'));
}

void TestExportBrand::stamps()
{
    QCOMPARE(exportStamp(kAt), u"03.03.2025"_s);
    QCOMPARE(exportStampTime(kAt), u"03.03.2025 09:05"_s);
    QCOMPARE(exportStampTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59))), u"31.12.2025 23:59"_s);
    // Without an argument the stamp is made from today's date, so the expected value has to be
    // computed and cannot be a literal.
    QCOMPARE(exportStamp(), QDate::currentDate().toString(u"dd.MM.yyyy"_s));
}

// Parts are trimmed, those left empty are dropped, and the rest are joined with a middle dot. A
// null string and one made of spaces count as blank alike, so no separator is left hanging.
void TestExportBrand::subtitle_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blank part left out")
        << QStringList{u" "_s, u"Отдел"_s, u" Склад "_s} << u"Отдел · Склад"_s;
    QTest::newRow("nothing") << QStringList{} << QString();
    QTest::newRow("all blank") << QStringList{QString(), u"  "_s} << QString();
    QTest::newRow("one") << QStringList{u"Март 2025"_s} << u"Март 2025"_s;
}

void TestExportBrand::subtitle()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, expected);
    QCOMPARE(exportSubtitle(parts), expected);
}

void TestExportBrand::safeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Each forbidden character becomes its own underscore and runs are not merged: the six after
    // "c" give six underscores.
    QTest::newRow("every forbidden character") << u"a:b/c*?\"<>|"_s << u"a_b_c______"_s;
    QTest::newRow("backslash") << u"Отчёт\\март"_s << u"Отчёт_март"_s;
    // The outer spaces go, while the one after the replaced colon stays because it is inside the
    // name.
    QTest::newRow("trimmed after replacing") << u"  Реестр: март  "_s << u"Реестр_ март"_s;
    QTest::newRow("kept as it is") << u"Табель 03.2025 (цех)"_s << u"Табель 03.2025 (цех)"_s;
    QTest::newRow("control characters") << u"a\u0001b\tc\nd\u007F"_s << u"a_b_c_d_"_s;
    // The limit counts UTF-8 bytes, not characters. This letter takes two bytes, so 100 of the 300
    // remain.
    QTest::newRow("cut to 200 bytes") << QString(300, u'я') << QString(100, u'я');
    // The cut falls between whole characters. "a" and 50 letters take 101 bytes and each emoji
    // takes 4, so 24 of them reach 197. A 25th would need 201, and the three bytes left over stay
    // unused.
    QTest::newRow("no half of a pair") << u"a"_s + QString(50, u'я') + u"😀"_s.repeated(30)
                                       << u"a"_s + QString(50, u'я') + u"😀"_s.repeated(24);
}

void TestExportBrand::safeName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(exportSafeName(name), expected);
}

void TestExportBrand::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Text that already looks escaped is escaped once more, so the reader of the document sees
    // exactly what was passed in.
    QTest::newRow("ampersand first") << u"&lt;"_s << u"&amp;lt;"_s;
    // Fixes the order of replacement: if ampersands were replaced after the brackets, the
    // ampersands of the new entities would be escaped again.
    QTest::newRow("angle brackets and quote") << u"<a href=\"x\">"_s << u"&lt;a href=&quot;x&quot;&gt;"_s;
    // Single quotes pass through, so escaped text belongs in element text or in attributes with
    // double quotes, not in attributes with single ones.
    QTest::newRow("single quote kept") << u"O'Neil"_s << u"O'Neil"_s;
    QTest::newRow("cyrillic untouched") << u"Склад № 2"_s << u"Склад № 2"_s;
}

void TestExportBrand::escape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(exportEsc(text), expected);
}

void TestExportBrand::loadRecoloursMarks()
{
    QTemporaryDir dir;
    const auto path = dir.filePath(u"mark.svg"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The XML declaration and the comment before the svg element must be gone after loading, since
    // the mark is placed inside an HTML page. The line break after the closing tag is kept, hence
    // the one at the end of the expected text.
    file.write(R"(<?xml version="1.0"?><!-- drawn for the dark screen -->
<svg viewBox="0 0 10 10"><path fill="white" d="M0 0h5v5z"/><path fill="red" stroke="#B2B3B3" d="M5 5h5v5z"/></svg>
)");
    // Closing writes out the buffered data, so load() finds the whole file.
    file.close();
    const auto brand = ExportBrand::load(path, dir.filePath(u"missing.svg"_s));
    // White, red and the grey stroke each get a colour of their own, and the rest of the drawing
    // is unchanged.
    QCOMPARE(brand.znakSvg, uR"(<svg viewBox="0 0 10 10"><path fill="#17181B" d="M0 0h5v5z"/>)"
                            uR"(<path fill="#D32027" stroke="#7A7D84" d="M5 5h5v5z"/></svg>)"
                            u"\n"_s);
    // The second file does not exist, which leaves its mark empty without spoiling the first. One
    // mark is enough for hasLogo().
    QVERIFY(brand.markSvg.isEmpty());
    QVERIFY(brand.hasLogo());
}

// Without arguments the marks come from the default paths. Only the signs of a completed
// recolouring are checked, so the drawings can change without touching this test.
void TestExportBrand::loadBundledMarks()
{
    const auto brand = ExportBrand::load();
    for (const auto &svg : {brand.znakSvg, brand.markSvg}) {
        QVERIFY(svg.startsWith(u"<svg"_s));
        QVERIFY(svg.contains(u"#17181B"_s));
        QVERIFY(!svg.contains(u"fill=\"white\""_s));
    }
}

// Neither a missing resource nor a missing file stops the export: both marks come back empty, and
// the head falls back to its text cell.
void TestExportBrand::loadMissingMarks()
{
    const auto brand = ExportBrand::load(u":/none.svg"_s, u"/nonexistent/mark.svg"_s);
    QVERIFY(!brand.hasLogo());
    QVERIFY(exportBrandHtml(brand, u"T"_s, QString(), kAt)
                .startsWith(u"<table class=\"brand\"><tr><td class=\"sys\">TARSU</td><td class=\"bar\">"_s));
}

void TestExportBrand::excelHeadRows()
{
    Xlsx::Workbook book;
    // A reference to the sheet inside the workbook, so what is set through it ends up in the bytes
    // written below.
    auto &sheet = book.addSheet(u"Реестр"_s);
    exportExcelHead(sheet, u"Реестр задач"_s, QString());
    // The head takes rows 0 to 2 and row 3 stays empty, so the table's own header goes into row 4.
    sheet.setText(4, 0, u"№"_s);
    sheet.setText(4, 1, u"Название"_s);
    // Row 4, first two columns. No size is given, so the font size stays at 0, as checked below.
    exportExcelBold(sheet, 4, 2);
    QCOMPARE(sheet.style(0, 0).fontSize, 14.0);
    QCOMPARE(sheet.style(1, 0).fontSize, 12.0);
    QCOMPARE(sheet.style(4, 1).fontSize, 0.0);

    const auto bytes = book.toBytes();
    QVERIFY(bytes);
    const auto read = Xlsx::readWorkbook(*bytes);
    QVERIFY2(read.ok(), qPrintable(read.error));
    const auto &got = read.sheets.at(0);
    QCOMPARE(got.text(0, 0), u"TARSU · КВИЛМО-2"_s);
    QCOMPARE(got.text(1, 0), u"Реестр задач"_s);
    // The third argument of exportExcelHead was empty, so this row ends right after the separator.
    QCOMPARE(got.text(2, 0), u"Выгружено из системы КВИЛМО-2 · "_s);
    QCOMPARE(got.text(3, 0), QString());
    QVERIFY(got.cell(0, 0).bold);
    QVERIFY(got.cell(1, 0).bold);
    QVERIFY(!got.cell(2, 0).bold);
    // Cell names count rows from 1, so "A5" is row 4, column 0 of the calls above.
    QVERIFY(got.cell(u"A5"_s).bold);
    QVERIFY(got.cell(u"B5"_s).bold);
}

void TestExportBrand::excelBoldKeepsValues()
{
    Xlsx::Sheet sheet(u"S"_s);
    Xlsx::CellStyle filled;
    filled.fill = QColor(0xFFEEEE);
    sheet.setNumber(2, 0, 42, filled);
    exportExcelBold(sheet, 2, 3, 11.0);
    // Columns 1 and 2 were never given a value, yet they are styled too: the count says how far
    // the bold reaches, not what the cells hold.
    for (int column = 0; column < 3; ++column) {
        QVERIFY(sheet.style(2, column).bold);
        QCOMPARE(sheet.style(2, column).fontSize, 11.0);
    }
    // Bold is merged into the existing style. Replacing the style would lose this fill.
    QCOMPARE(sheet.style(2, 0).fill, QColor(0xFFEEEE));
    // Rows are counted up to the last one used, so writing only to row 2 gives 3.
    QCOMPARE(sheet.rowCount(), 3);
}

// An entry of 0 or 1 picks a line of the dialog. The negative numbers are ways to leave it: -1
// presses Escape and -2 clicks the window behind. Both must yield an empty optional, not an empty
// string.
void TestExportBrand::askExportFormatAnswers_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("excel") << 0 << std::optional<QString>(u"excel"_s);
    QTest::newRow("print") << 1 << std::optional<QString>(u"print"_s);
    QTest::newRow("escape gives nothing") << -1 << std::optional<QString>();
    QTest::newRow("click outside gives nothing") << -2 << std::optional<QString>();
}

void TestExportBrand::askExportFormatAnswers()
{
    QFETCH(int, entry);
    QFETCH(std::optional<QString>, expected);
    // Declared before the task, so it is destroyed after it and outlives the coroutine that was
    // given its address.
    QWidget screen;
    screen.resize(800, 600);
    screen.show();
    auto task = askExportFormat(&screen, u"Выгрузка реестра"_s);
    QTRY_VERIFY(openDialog());
    auto *dialog = openDialog();
    auto *excel = dialog->findChild<QWidget *>(u"excelEntry"_s);
    auto *print = dialog->findChild<QWidget *>(u"printEntry"_s);
    QVERIFY(excel && print);
    // Takes the second label inside the entry, so the order in which the entry creates its labels
    // matters here.
    QCOMPARE(excel->findChildren<QLabel *>().at(1)->text(), u"Excel (.xlsx)"_s);
    if (entry == -1)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (entry == -2)
        QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    else
        QTest::mouseClick(entry == 0 ? excel : print, Qt::LeftButton);
    // The click or key only starts the closing. The event loop runs here until the coroutine
    // delivers its answer.
    const auto answer = QCoro::waitFor(task);
    QCOMPARE(answer, expected);
}

QTEST_MAIN(TestExportBrand)
#include "tst_export_brand.moc"

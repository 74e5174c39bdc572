/*
 * Feeds ExcelView whole workbooks as bytes and checks the table, the sheet tabs, or the message
 * shown in their place. The view reads a workbook in its own time, so view() builds it, shows it
 * and waits until it reports itself parsed. Ordinary books come from the program's writer;
 * handWorkbook() packs raw XML for those the writer would not make.
 */
#include "procurement/excel_view.h"
#include "shared/xlsx/xlsx_reader.h"
#include "shared/xlsx/xlsx_writer.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "support/zip_writer.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A workbook of hand-written sheet parts: what no writer would make (a stray cell at the sheet's far corner).
QByteArray handWorkbook(const QList<QByteArray> &sheetData)
{
    QByteArray sheets;
    QByteArray rels;
    QList<ZipEntry> entries;
    for (int i = 0; i < sheetData.size(); ++i) {
        // One number ties the parts together: the first sheet is "Л1", its relation "rId1" and its
        // file sheet1.xml. If they disagreed, the reader could not get from the name to the cells.
        const QByteArray n = QByteArray::number(i + 1);
        sheets += "<sheet name=\"Л" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        // The target is relative to the xl folder, so it has to match the entry name below without
        // that prefix.
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"x/worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        entries << ZipEntry{"xl/worksheets/sheet" + n + ".xml",
                            "<worksheet><sheetData>" + sheetData[i] + "</sheetData></worksheet>",
                            {}};
    }
    // Written after the loop because both parts list all the sheets. An empty input gives a
    // well-formed book with no sheets, which the "no sheets" row uses.
    entries << ZipEntry{"xl/workbook.xml",
                        "<workbook xmlns:r=\"r\"><sheets>" + sheets + "</sheets></workbook>",
                        {}}
            << ZipEntry{"xl/_rels/workbook.xml.rels", "<Relationships>" + rels + "</Relationships>", {}};
    return zipArchive(entries);
}

// A cell that carries its own text, so no shared string table is needed. It stands outside any row
// element: the reference alone places it. The text goes in unescaped, so it must hold no markup
// characters.
QByteArray inline_(const char *ref, const char *text)
{
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

} // namespace

class TestExcelView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapes_data();
    void shapes();
    void sheetsAndTabs();
    void parseEndedReachesLateListener();
    void errors_data();
    void errors();

private:
    std::unique_ptr<ExcelView> view(const QByteArray &bytes, int *downloads = nullptr);
};

// The counter is held by pointer and must outlive the view; with null, presses of the download
// button go uncounted. A time-out only warns, leaving the caller's checks to fail.
std::unique_ptr<ExcelView> TestExcelView::view(const QByteArray &bytes, int *downloads)
{
    auto excel = std::make_unique<ExcelView>(bytes, [downloads] {
        if (downloads)
            ++*downloads;
    });
    excel->resize(600, 400);
    excel->show();
    if (!QTest::qWaitFor([&] { return excel->parsed(); }, TestTime::ceilingMs()))
        qWarning("the workbook was not read");
    return excel;
}

void TestExcelView::shapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("lastCell");

    {
        // Rows 1 and 3 filled, row 2 blank (kept), rows 4 to 8 blank or spaces (dropped).
        Xlsx::Workbook book;
        Xlsx::Sheet &sheet = book.addSheet(u"Лист"_s);
        sheet.setText(0, 0, u"Товар"_s);
        sheet.setText(2, 1, u"Цена"_s);
        for (int r = 3; r < 8; ++r)
            sheet.setText(r, 0, u"   "_s);
        // The corner checked is row index 2, column index 1, counted from zero: the price cell.
        QTest::newRow("trailing blank rows") << *book.toBytes() << 3 << 2 << u"Цена"_s;
    }
    {
        Xlsx::Workbook book;
        Xlsx::Sheet &sheet = book.addSheet(u"Лист"_s);
        // Row index 2 gets 12 cells and the others 4, so the table is 5 by 12 and its corner (4,
        // 11) lies beyond what the last row holds.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < (r == 2 ? 12 : 4); ++c)
                sheet.setNumber(r, c, r * 100 + c);
        // The short last row is filled up with empty cells to the longest row's width.
        QTest::newRow("ragged rows") << *book.toBytes() << 5 << 12 << QString();
    }
    // The stray cell is the last one a sheet can have. Counted, it would stretch the table to
    // 1,048,576 rows by 16,384 columns; having no text, it must leave it at 1 by 1.
    QTest::newRow("far empty styled cell")
        << handWorkbook({inline_("A1", "Только") + "<c r=\"XFD1048576\" s=\"1\"/>"}) << 1 << 1 << u"Только"_s;
}

void TestExcelView::shapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, lastCell);
    const auto excel = view(bytes);
    QVERIFY(!excel->error());
    QCOMPARE(excel->rowCount(), rows);
    QCOMPARE(excel->columnCount(), columns);
    // The corner cell proves that size and content agree: one row or column too many would give
    // other text.
    QCOMPARE(excel->cellText(rows - 1, columns - 1), lastCell);
    // With a single sheet there is nothing to choose, so the tabs stay hidden.
    QVERIFY(!excel->tabs()->isVisible());
}

void TestExcelView::parseEndedReachesLateListener()
{
    // A tiny workbook can be decoded before the view's constructor returns; a listener connected right after
    // it must still hear the end (a missed signal once cost its waiter a ten-second time-out).
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Built directly, since view() returns only after the reading has ended. Repeated because
        // the order of reading and connecting can differ from run to run.
        ExcelView excel(handWorkbook({inline_("A1", "x") + "<c r=\"XFD1048576\" s=\"1\"/>"}), [] {});
        QSignalSpy ended(&excel, &ExcelView::parseEnded);
        // Exactly one signal: a late listener must neither miss the end nor hear it twice.
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(excel.parsed());
        QCOMPARE(excel.rowCount(), 1);
    }
}

void TestExcelView::sheetsAndTabs()
{
    const auto excel =
        view(handWorkbook({inline_("A1", "один"), inline_("B2", "два"), inline_("C3", "три")}));
    QCOMPARE(excel->sheets(), (QStringList{u"Л1"_s, u"Л2"_s, u"Л3"_s}));
    QVERIFY(excel->tabs()->isVisible());
    QCOMPARE(excel->tabs()->count(), 3);
    QCOMPARE(excel->tabs()->currentIndex(), 0);
    QCOMPARE(excel->sheet(), u"Л1"_s);
    // A real click on the third tab, so the tab bar's own connection to the view is tested too.
    QTest::mouseClick(excel->tabs(), Qt::LeftButton, {}, excel->tabs()->tabRect(2).center());
    QCOMPARE(excel->sheet(), u"Л3"_s);
    // The sheet holds only C3, yet has three rows: the blank ones before it are kept, and their
    // cells read as empty text.
    QCOMPARE(excel->rowCount(), 3);
    QCOMPARE(excel->cellText(2, 2), u"три"_s);
    QCOMPARE(excel->cellText(0, 0), QString());
}

void TestExcelView::errors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("download");

    QTest::newRow("old xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x')
                             << u"Не удалось прочитать таблицу."_s << true;
    // XFE is the column right after XFD, the last one allowed; the whole book is refused, not just
    // the cell.
    QTest::newRow("past the last column")
        << handWorkbook({inline_("XFE1", "x")}) << u"Не удалось прочитать таблицу."_s << true;
    QTest::newRow("not a zip") << QByteArray("hello") << u"Не удалось прочитать таблицу."_s << true;
    QTest::newRow("no sheets") << handWorkbook({}) << u"В файле нет листов."_s << true;
    // A thousand cells to a row without references. At the limit of 500,000 that the message
    // names, 501 rows make 501,000 cells, just past it.
    const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>";
    QTest::newRow("past the cell limit")
        << handWorkbook({row.repeated(Xlsx::kMaxCells / 1000 + 1)})
        << u"Книга Excel слишком велика: в ней больше 500\u00A0000 заполненных ячеек."_s << true;
    // The book was read and only holds spaces, so this is no failure and no download is offered.
    QTest::newRow("blank sheet") << handWorkbook({inline_("A1", "  ")}) << u"Лист пуст."_s << false;
}

void TestExcelView::errors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, download);
    int downloads = 0;
    const auto excel = view(bytes, &downloads);
    QCOMPARE(excel->findChild<QLabel *>(u"excelMessage"_s)->text(), text);
    auto *button = excel->findChild<QPushButton *>(u"excelDownload"_s);
    // The button exists in each case and is only hidden, which is why it can be asked without a
    // null check.
    QCOMPARE(button->isVisible(), download);
    if (download) {
        button->click();
        QCOMPARE(downloads, 1);
    }
}

QTEST_MAIN(TestExcelView)
#include "tst_excel_view.moc"

/*
 * Builds the layouts PDF and the metal report PDF from made-up nesting results, waits for the
 * bytes and reads the text back page by page. The checks therefore hold what the pages say and how
 * many there are, not where things stand on them. Phrases that may be broken by a line end or a
 * double blank are looked up after simplified(), which turns each run of blanks into one.
 */
#include "../shared/pdf/pdf_text.h"
#include "cut_result_fixture.h"
#include "cutting/cut_calc_texts.h"
#include "cutting/layouts_pdf.h"
#include "cutting/metal_report_pdf.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CutFixture;

class TestCutPdfs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutsNumberEveryPage();
    void pieceAndLongList();
    void reportTables();
    void reportContinues();
};

void TestCutPdfs::layoutsNumberEveryPage()
{
    NestingResult result;
    // Five equal sheets form one group, so the sheet number and the page number run together from
    // 1 to 5.
    for (int i = 0; i < 5; ++i)
        result.layouts.append(sheet(u"Ст3"_s, 4, {u"Фланец"_s, u"Фланец"_s, u"Ребро"_s}));
    const QStringList numbers = CutCalcTexts::_numbers(result);
    // The geometry of "Ребро" is missing: it is still listed with its count.
    DxfGeometry square;
    square.contours = {{{0, 0}, {90, 0}, {90, 90}, {0, 0}}};
    square.closed = {true};
    // Geometry is looked up by part name, and the numbers are matched to the layouts by position.
    const QByteArray pdf = await(buildLayoutsPdf({{u"Фланец"_s, square}}, numbers, u"Инженер"_s,
                                                 result.layouts, u"Архив: /заказы/17.zip"_s));
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QString &page = pages[i];
        QVERIFY2(page.contains(u"Стр. %1 из 5"_s.arg(i + 1)), qPrintable(page));
        QVERIFY(page.contains(u"Лист %1 из 5"_s.arg(i + 1)));
        QVERIFY(page.contains(u"Раскладка · Ст3 · 4 мм · лист 1250 × 2500"_s));
        QVERIFY(page.contains(u"Архив: /заказы/17.zip"_s));
        QVERIFY(page.contains(u"Использование листа"_s));
        QVERIFY(page.contains(u"Ребро"_s));
        // "Фланец" stands twice in the layout and is listed once with its count.
        QVERIFY(page.contains(u"2 шт."_s));
    }
    // Embedded fonts keep the Cyrillic text readable where the font is not installed.
    QVERIFY(!pdfEmbeddedFonts(pdf).isEmpty());
}

void TestCutPdfs::pieceAndLongList()
{
    QStringList many;
    // Sixty different names, "Деталь 00" to "Деталь 59", cannot be merged into one row, so each
    // part needs a row of its own.
    for (int i = 0; i < 60; ++i)
        many << u"Деталь %1"_s.arg(i, 2, 10, QChar(u'0'));
    const QList<SheetLayout> layouts{piece(u"Нерж"_s, 3, 432.5), sheet(u"Ст3"_s, 2, many)};
    const QByteArray pdf = await(buildLayoutsPdf({}, {u"Кусок"_s}, QString(), layouts, QString()));
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), 2);
    // The extracted text keeps one blank of the two around the dot.
    QVERIFY2(pages[0].simplified().contains(u"Кусок · металл не определён — нужен кусок"_s),
             qPrintable(pages[0]));
    QVERIFY(!pages[0].contains(u"Использование листа"_s));
    QVERIFY(pages[0].contains(u"1500 × 432.5 мм"_s));
    // A layout without a number text has an empty subtitle; the list ends where the page does.
    const QRegularExpression more(u"…и ещё (\\d+)"_s);
    const QRegularExpressionMatch match = more.match(pages[1]);
    QVERIFY2(match.hasMatch(), qPrintable(pages[1]));
    // Rows shown and rows announced as left out must add up to 60, however many fit: with 45 rows
    // the page has to say 15 more.
    const int listed = int(pages[1].count(u"1 шт."_s));
    QCOMPARE(listed + match.captured(1).toInt(), 60);
    QVERIFY(pages[1].contains(u"Стр. 2 из 2"_s));
}

void TestCutPdfs::reportTables()
{
    NestingResult result;
    // One timed thickness, one piece of unknown metal and one thickness beyond 40 mm bring the
    // three kinds of row into one report.
    result.summaries = {summary(u"Ст3"_s, true, 4, 3, 40), summary(u"Нерж"_s, false, 3, 1, 2),
                        summary(u"Ст3"_s, true, 50, 1, 1)};
    result.warnings = {u"Деталь «Рама» не помещается на лист"_s};
    const QByteArray pdf = await(buildMetalReportPdf(u"Инженер"_s, result, u"Папка: /заказы/17"_s));
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), 1);
    const QString &page = pages[0];
    for (const QString &text :
         {u"Расчёт металла и машинного времени"_s, u"Необходимый металл"_s, u"лист 1250 × 2500"_s, u"3 шт."_s,
          u"50.0 %"_s, u"кусок 1500 × 432.5"_s, u"1 кусок"_s, u"—"_s, u"12,3"_s, u"не рассчитано"_s,
          u"Не рассчитано (толщина больше 40 мм): Ст3 50 мм. В итог не вошло."_s, u"Требует внимания"_s,
          u"• Деталь «Рама» не помещается на лист"_s, u"Папка: /заказы/17"_s, u"Стр. 1 из 1"_s}) {
        QVERIFY2(page.simplified().contains(text), qPrintable(text + u" in "_s + page));
    }
}

void TestCutPdfs::reportContinues()
{
    NestingResult result;
    // Thicknesses 1 to 40 give forty separate rows, more than a page holds, and stay within the
    // limit for timing.
    for (int i = 1; i <= 40; ++i)
        result.summaries.append(summary(u"Ст3"_s, true, i, 1, 1));
    const QStringList pages = pdfPageTexts(await(buildMetalReportPdf(QString(), result, QString())));
    QVERIFY(pages.size() >= 2);
    QVERIFY2(pages[1].contains(u"Расчёт металла и машинного времени (продолжение)"_s), qPrintable(pages[1]));
    // The metal table goes on without its head line.
    QVERIFY(pages[0].contains(u"Металл"_s));
    QVERIFY(!pages[1].contains(u"Использ."_s));
    // arg() fills both %1 with the same number, so the last page has to carry the total.
    QVERIFY(pages.last().contains(u"Стр. %1 из %1"_s.arg(pages.size())));
}

QTEST_MAIN(TestCutPdfs)
#include "tst_cut_pdfs.moc"

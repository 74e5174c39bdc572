/*
 * Checks the registry print path from a production item to the opened HTML page. The first tests
 * call the building blocks directly: line conversion, quantity text, file names, SVG sketches and
 * the whole document. The later ones run PrintRegistryDialog, which fetches drawings in batches
 * from the local test server, writes the page into a private folder and hands it to an opener.
 * Those tests use a print double that records what was opened, except the last one, which runs a
 * stub xdg-open through the real layer.
 */
#include "core/records/prod_item.h"
#include "shared/dxf/dxf_text.h"
#include "shared/export_brand.h"
#include "shared/print/late_open_failure.h"
#include "shared/print/print_double.h"
#include "shared/print/print_registry.h"
#include "shared/print/print_registry_seam.h"
#include "support/shown_toast.h"
#include "support/stub_programs.h"
#include "support/test_data.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// Day, month and hour are single digits and day differs from month, so lost zero padding or
// swapped fields would show in the printed "07.03.2026 09:05".
const QDateTime kNow(QDate(2026, 3, 7), QTime(9, 5));

// The bounds are assigned after the polylines are added, so the given numbers stand whatever
// addPoly does to them. The sketch tests rely on that to choose exact view boxes.
DxfDrawing drawingOf(const QList<DxfPoly> &polys, double minX, double minY, double maxX, double maxY)
{
    DxfDrawing drawing;
    for (const DxfPoly &poly : polys)
        drawing.addPoly(poly);
    drawing.minX = minX;
    drawing.minY = minY;
    drawing.maxX = maxX;
    drawing.maxY = maxY;
    return drawing;
}

// Only the number, the drawing id and the quantity vary; designation, material and thickness stay
// empty. A fileId of zero or below means the line has no drawing.
RegistryLine line(const QString &pp, qint64 fileId, double qty = 1)
{
    return {pp, u"Деталь "_s + pp, QString(), qty, u"шт"_s, QString(), QString(), fileId};
}

// A file that can't be opened gives an empty string, so the callers' counts of "<svg " or "нет
// чертежа" come out as 0 and fail there.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each test from the slot
// of the same name with _data added.
class TestPrintRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromItem();
    void qty_data();
    void qty();
    void safeName_data();
    void safeName();
    void thumbSvg_data();
    void thumbSvg();
    void goldenDocument();
    void everyTextIsEscaped();
    void emptyRegistry();
    void batchesOfSix();
    void failedDrawingsCostOnlyTheirSketch();
    void noDrawingsNoFetch();
    void openFailureIsShown();
    void openerFailingAfterItsVerdictIsSaid();

private:
    // One environment serves the whole run, so requests logged by one test are still there in the
    // next unless it clears them, as noDrawingsNoFetch does.
    TestEnv env;
};

void TestPrintRegistry::fromItem()
{
    // The quantity uses a decimal comma and must become 2.5, and the numeric thickness must become
    // text. The id is 2^53 + 1, which a double can't hold: a conversion through double would give
    // 9007199254740992.
    const ProdItem item = ProdItem::fromJson(QJsonObject{{u"pp"_s, u"1.2"_s},
                                                         {u"name"_s, u"Косынка"_s},
                                                         {u"designation"_s, u"КМ-01.002"_s},
                                                         {u"qty"_s, u"2,5"_s},
                                                         {u"unit"_s, u"шт"_s},
                                                         {u"material"_s, u"Ст3"_s},
                                                         {u"thickness"_s, 4},
                                                         {u"dxfId"_s, u"9007199254740993"_s}});
    const RegistryLine line = RegistryLine::fromItem(item);
    QCOMPARE(line.pp, u"1.2"_s);
    QCOMPARE(line.name, u"Косынка"_s);
    QCOMPARE(line.designation, u"КМ-01.002"_s);
    QCOMPARE(line.qty, 2.5);
    QCOMPARE(line.unit, u"шт"_s);
    QCOMPARE(line.material, u"Ст3"_s);
    QCOMPARE(line.thickness, u"4"_s);
    QCOMPARE(line.fileId, 9007199254740993LL);
    // An item without any fields must yield id 0, the value that means no drawing to fetch.
    QCOMPARE(RegistryLine::fromItem(ProdItem::fromJson({})).fileId, 0);
}

void TestPrintRegistry::qty_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("2.0") << 2.0 << u"2"_s;
    QTest::newRow("0.5") << 0.5 << u"0.5"_s;
    QTest::newRow("0.125") << 0.125 << u"0.125"_s;
    QTest::newRow("2.0 + 0.5") << 2.0 + 0.5 << u"2.5"_s;
    // The sum isn't exactly 0.3, and the text must show the digits that read back as the same
    // double. Rounding to a few places would pass the other rows and fail here.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << u"0.30000000000000004"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
}

void TestPrintRegistry::qty()
{
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(registryQty(x), text);
}

void TestPrintRegistry::safeName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("slash and colon") << u"Блок 3/4: сварка"_s << u"Блок 3_4_ сварка"_s;
    // Each of the seven forbidden characters becomes one underscore, and the outer spaces go
    // instead of being replaced.
    QTest::newRow("all of them, trimmed") << u" a\\b*c?d\"e<f>g|h "_s << u"a_b_c_d_e_f_g_h"_s;
    QTest::newRow("dots stay") << u"../x"_s << u".._x"_s;
}

void TestPrintRegistry::safeName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(exportSafeName(title), name);
}

void TestPrintRegistry::thumbSvg_data()
{
    QTest::addColumn<DxfDrawing>("drawing");
    QTest::addColumn<QString>("svg");
    // The arguments are the view box, the vertical shift and the stroke width. DXF has Y pointing
    // up and SVG down, so scale(1,-1) mirrors the drawing and the shift by minY + maxY brings it
    // back into the same box.
    const QString head =
        u"<svg viewBox=\"%1\" width=\"64.0\" height=\"64.0\" preserveAspectRatio=\"xMidYMid meet\">"
        "<g transform=\"translate(0,%2) scale(1,-1)\" fill=\"none\" stroke=\"#111\" "
        "stroke-width=\"%3\" stroke-linejoin=\"round\" stroke-linecap=\"round\">"_s;
    // The longer side is 100, so the margin is 4% of it, 4.00, and the stroke 1.2%, 1.200. The box
    // becomes 100 + 8 by 50 + 8, and the shift is 0 + 50. The coordinate 20.125 is an exact tie
    // and must round up to 20.13.
    QTest::newRow("closed square and open line")
        << drawingOf({DxfPoly{{{0, 0}, {100, 0}, {100, 50}}, true}, DxfPoly{{{10, 10}, {20.125, 10}}, false}},
                     0, 0, 100, 50)
        << head.arg(u"-4.00 -4.00 108.00 58.00"_s, u"50.00"_s, u"1.200"_s) +
               u"<polygon points=\"0.00,0.00 100.00,0.00 100.00,50.00\"/>"
               "<polyline points=\"10.00,10.00 20.13,10.00\"/></g></svg>"_s;
    // With zero height the top counts as 5 + 1 = 6, so the shift is 5 + 6 = 11. The longer side is
    // still 10, which gives the margin 0.40 and the box height 1 + 0.80.
    QTest::newRow("horizontal line: height taken as 1")
        << drawingOf({DxfPoly{{{0, 5}, {10, 5}}, false}}, 0, 5, 10, 5)
        << head.arg(u"-0.40 4.60 10.80 1.80"_s, u"11.00"_s, u"0.120"_s) +
               u"<polyline points=\"0.00,5.00 10.00,5.00\"/></g></svg>"_s;
    // Both sides are taken as 1, so the margin is 0.04, the stroke 0.012 and the shift 1 + 2 = 3.
    // The single point draws nothing, yet the SVG frame is still produced, unlike a drawing with
    // no polylines, which gives an empty string.
    QTest::newRow("no polyline with two points: empty group")
        << drawingOf({DxfPoly{{{1, 1}}, false}}, 1, 1, 1, 1)
        << head.arg(u"0.96 0.96 1.08 1.08"_s, u"3.00"_s, u"0.012"_s) + u"</g></svg>"_s;
    QTest::newRow("no polylines at all") << DxfDrawing() << QString();
}

void TestPrintRegistry::thumbSvg()
{
    QFETCH(DxfDrawing, drawing);
    QFETCH(QString, svg);
    QCOMPARE(registryThumbSvg(drawing), svg);
}

void TestPrintRegistry::goldenDocument()
{
    // The three lines cover a drawing that was read, one that could not be read (nullopt under id
    // 12) and a line without a drawing. Blank designation, material and thickness are spread among
    // them.
    const QList<RegistryLine> lines{
        {u"1"_s, u"Косынка"_s, u"КМ-01.002"_s, 2.0, u"шт"_s, u"Ст3"_s, u"4"_s, 11},
        {u"2"_s, u"Планка"_s, u"  "_s, 0.5, u"м"_s, QString(), u"2"_s, 12},
        {u"3"_s, u"Косынка зеркальная"_s, QString(), 1, u"шт"_s, u"09Г2С"_s, QString(), 0}};
    RegistryDrawings drawings;
    drawings.insert(11, drawingOf({DxfPoly{{{0, 0}, {40, 0}, {0, 30}}, true}}, 0, 0, 40, 30));
    drawings.insert(12, std::nullopt);
    const QString html = buildRegistryHtml(lines, u"master@tarsu.ru"_s, u"Участок резки · блок 7"_s, drawings,
                                           u"Реестр деталей"_s, kNow);
    // The variable holds the path to write the fresh page to. The comparison below still runs; if
    // the path is the golden file itself, the end of this block closes and flushes it before it is
    // read again.
    if (qEnvironmentVariableIsSet("QUILMO_WRITE_GOLDEN")) {
        QFile out(qEnvironmentVariable("QUILMO_WRITE_GOLDEN"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(html.toUtf8());
    }
    QFile golden(testDataPath(u"shared/print/fixtures/registry/golden.html"_s));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(html, QString::fromUtf8(golden.readAll()));
}

void TestPrintRegistry::everyTextIsEscaped()
{
    // The apostrophe stays as it is, while angle brackets, ampersand and double quote are
    // replaced. The first check catches a place left unescaped, the exact count a place that
    // dropped its text or escaped it twice.
    const QString evil = u"<b>\"A&B\" 'x'</b>"_s;
    const QString escaped = u"&lt;b&gt;&quot;A&amp;B&quot; 'x'&lt;/b&gt;"_s;
    const QList<RegistryLine> lines{{evil, evil, evil, 1, evil, evil, evil, 0}};
    const QString html = buildRegistryHtml(lines, evil, evil, {}, evil, kNow);
    QVERIFY(!html.contains(evil));
    QCOMPARE(html.count(escaped),
             10); // title, h1, subtitle, e-mail, pp, name, designation, material line (2), unit
}

void TestPrintRegistry::emptyRegistry()
{
    const QString html = buildRegistryHtml({}, QString(), QString(), {}, u"Пусто"_s, kNow);
    QVERIFY(html.contains(
        u"Позиций: 0 &nbsp;·&nbsp; всего штук: 0 &nbsp;·&nbsp; напечатано: 07.03.2026 09:05</div>"_s));
    QVERIFY(!html.contains(u"<td class=\"n\">"_s));
    QVERIFY(html.contains(u"ИТОГО позиций: 0</td><td class=\"q\">0</td>"_s));
}

void TestPrintRegistry::batchesOfSix()
{
    PrintDoubleScope scope;
    QStringList log;
    // The delay keeps a batch's answers back for a moment, so a second batch sent too early would
    // put its requests into the log ahead of "6 of 13".
    env.server.onPrefix("GET", u"/prod/file/"_s, [](const LocalServer::Request &) {
        return Answer::raw(DxfText::entities(u"0 LINE 10 0 20 0 11 5 21 5"_s), "application/dxf")
            .after(std::chrono::milliseconds(20));
    });
    QList<RegistryLine> lines;
    for (int id = 1; id <= 13; ++id)
        lines << line(QString::number(id), id * 100);
    lines << line(u"14"_s, 100) << line(u"15"_s, 100); // shared drawing: fetched once
    // Fifteen lines name only 13 different drawings, so the batches hold 6, 6 and 1.
    QCOMPARE(registryBatches(lines).size(), 3);
    PrintRegistryDialog dialog(lines, u"a@b.c"_s, QString(), u"Блок"_s);
    // The dialog is the context object, so the connection ends with it. The server outlives this
    // test, and a lambda left connected would write to a log that is gone.
    connect(&env.server, &LocalServer::requestReceived, &dialog,
            [&log](const QString &path) { log << path; });
    connect(&dialog, &PrintRegistryDialog::progressed, &dialog, [&log, &dialog](int read, int total) {
        log << u"%1 of %2"_s.arg(read).arg(total) << dialog.statusText();
    });
    dialog.show();
    QTRY_VERIFY(!dialog.isVisible());
    QStringList expected;
    for (const auto &[from, to] : {std::pair{1, 6}, {7, 12}, {13, 13}}) {
        QStringList batch;
        for (int id = from; id <= to; ++id)
            batch << u"/prod/file/%1"_s.arg(id * 100);
        // Paths sort as text, with "/prod/file/1000" before "/prod/file/800". The received batches
        // are sorted the same way, so only the grouping counts.
        batch.sort();
        expected << batch << u"%1 of 13"_s.arg(to) << u"Читаю чертежи для эскизов: %1 из 13"_s.arg(to);
    }
    // Requests within one batch may arrive in any order.
    for (int start = 0; start < log.size(); start += 0) {
        // The body moves start, not the loop header. The first marker is at 6, so entries 0 to 5
        // are sorted and start skips marker and status to 8; the next rounds give 16 and 19, the
        // end of the log.
        const qsizetype end = log.indexOf(QRegularExpression(u"^\\d+ of 13$"_s), start);
        if (end < 0)
            break;
        std::sort(log.begin() + start, log.begin() + end);
        start = static_cast<int>(end) + 2;
    }
    QCOMPARE(log, expected);
    QCOMPARE(scope.platform->opened.size(), 1);
    const QString html = readAll(scope.platform->opened.first().toLocalFile());
    // All 15 lines get a sketch, including the two that share drawing 100 with the first.
    QCOMPARE(html.count(u"<svg "_s), 15);
    QVERIFY(QFileInfo(PrintRegistryDialog::TestSeam::writtenPath(dialog))
                .fileName()
                .startsWith(u"reestr_Блок_"_s));
    // The folder that holds the page must give group and others neither read nor write permission,
    // so the masked value has to be empty.
    QCOMPARE(QFileInfo(QFileInfo(PrintRegistryDialog::TestSeam::writtenPath(dialog)).path()).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

void TestPrintRegistry::failedDrawingsCostOnlyTheirSketch()
{
    PrintDoubleScope scope;
    env.server.on("GET", u"/prod/file/1"_s,
                  Answer::raw(DxfText::entities(u"0 CIRCLE 40 3"_s), "application/dxf"));
    env.server.on("GET", u"/prod/file/2"_s, Answer::raw("gone", "text/plain", 404));
    // The length is given explicitly because the data ends in zero bytes, which a plain C string
    // would cut off.
    env.server.on("GET", u"/prod/file/3"_s,
                  Answer::raw(QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24), "application/dxf"));
    PrintRegistryDialog dialog({line(u"1"_s, 1), line(u"2"_s, 2), line(u"3"_s, 3)}, QString(), QString(),
                               u"Т: 1/2"_s);
    QSignalSpy progressed(&dialog, &PrintRegistryDialog::progressed);
    dialog.show();
    // Three drawings fit in one batch, so there is one progress signal, and the failure text must
    // be in place by then. The 404 and the binary file count alike, giving 2.
    QVERIFY(progressed.wait(TestTime::ceilingMs()));
    QCOMPARE(dialog.failureText(), u"Не прочиталось чертежей: 2 — эти строки напечатаются без эскиза."_s);
    QTRY_COMPARE(scope.platform->opened.size(), 1);
    const QString html = readAll(scope.platform->opened.first().toLocalFile());
    QCOMPARE(html.count(u"<svg "_s), 1);
    QCOMPARE(html.count(u"нет чертежа"_s), 2);
    // Colon and slash each turn into an underscore, so "Т: 1/2" becomes "Т_ 1_2"; the last
    // underscore separates the title from the rest of the name.
    QVERIFY(QFileInfo(PrintRegistryDialog::TestSeam::writtenPath(dialog))
                .fileName()
                .startsWith(u"reestr_Т_ 1_2_"_s));
}

void TestPrintRegistry::noDrawingsNoFetch()
{
    PrintDoubleScope scope;
    env.server.clearRequests();
    // Zero and a negative id both mean no drawing. The status therefore skips the reading stage
    // and speaks of building the page even before the dialog is shown.
    PrintRegistryDialog dialog({line(u"1"_s, 0), line(u"2"_s, -5)}, QString(), QString(), u"R"_s);
    QCOMPARE(dialog.statusText(), u"Собираю страницу…"_s);
    dialog.show();
    QTRY_COMPARE(scope.platform->opened.size(), 1);
    QVERIFY(env.server.requests().isEmpty());
    QCOMPARE(readAll(scope.platform->opened.first().toLocalFile()).count(u"нет чертежа"_s), 2);
}

void TestPrintRegistry::openFailureIsShown()
{
    PrintDoubleScope scope;
    scope.platform->openSucceeds = false;
    PrintRegistryDialog dialog({line(u"1"_s, 0)}, QString(), QString(), u"R"_s);
    dialog.show();
    QTRY_VERIFY(!dialog.errorText().isEmpty());
    QVERIFY(dialog.errorText().startsWith(u"Не удалось подготовить реестр.\n"_s));
    // After a successful open the dialog closes by itself; here it must stay, or the user would
    // never see the error.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.findChild<QPushButton *>(u"close"_s)->isVisible());
    QVERIFY(dialog.findChild<QLabel *>(u"error"_s)->isVisible());
}

// An opener still looking for a program when its verdict is due (a loaded machine) has the file counted as
// opened; when it then finds none, the window in front says so.
void TestPrintRegistry::openerFailingAfterItsVerdictIsSaid()
{
    PrintPlatform::install(nullptr);
    StubPrograms programs;
    const QString go = env.dir.filePath(u"opener_go"_s);
    // A failed check returns from the test early, and the stub would then loop on. The guard
    // creates the file on every way out, and runs before programs is destroyed because it was
    // declared later.
    const auto release = qScopeGuard([&] { QFile(go).open(QIODevice::WriteOnly); });
    QVERIFY(programs.add(u"xdg-open"_s,
                         "while [ ! -e '" + go.toLocal8Bit() + "' ]; do /bin/sleep 0.05; done\nexit 3"));
    QWidget front;
    front.resize(640, 480);
    front.show();
    QVERIFY(QTest::qWaitForWindowExposed(&front, TestTime::ceilingMs()));
    PrintRegistryDialog dialog({line(u"1"_s, 0)}, QString(), QString(), u"R"_s, &front);
    dialog.show();
    QTRY_VERIFY(!dialog.isVisible());
    // The dialog has already closed as if the file were open, while the stub is still waiting. No
    // error and no toast may exist yet, which proves that the message below comes from the late
    // exit code.
    QCOMPARE(dialog.errorText(), QString());
    QCOMPARE(shownToast(&front), QString());

    // Creating the file ends the stub's loop and it exits with 3. The dialog is hidden by now, so
    // the message has to appear in its parent window.
    QVERIFY(QFile(go).open(QIODevice::WriteOnly));
    QTRY_COMPARE(shownToast(&front), openFailedText(PrintRegistryDialog::TestSeam::writtenPath(dialog)));
}

QTEST_MAIN(TestPrintRegistry)
#include "tst_print_registry.moc"

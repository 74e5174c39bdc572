/*
 * Drives the DXF viewer dialog against a local test server and checks what its user sees, and
 * checks the drawing code beneath it directly: length formatting, the fit to a given size, the
 * repaint decision and the print image. A dialog test registers an answer for a file URL, builds
 * the dialog, attaches a spy to its loaded signal, shows it and waits for the signal before
 * looking up child widgets by object name. That signal also ends a load that failed or found no
 * lines, so the tests of both outcomes share this order.
 */
#include "core/records/prod_api.h"
#include "shared/dxf/dxf_canvas.h"
#include "shared/dxf/dxf_painter.h"
#include "shared/dxf/dxf_text.h"
#include "shared/dxf/dxf_viewer_dialog.h"
#include "shared/print/print_double.h"
#include "shared/print/viewer_print.h"
#include "shared/print/viewer_print_seam.h"
#include "support/plain_text_check.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// A nested struct may use the private members of its enclosing class, which is how the test
// reaches printCaption() without making it public.
struct DxfViewerDialog::TestSeam
{
    static QString printCaption(const DxfViewerDialog &dialog) { return dialog.printCaption(); }
};

namespace {

// Two lines make an L from (0, 0) to (250, 0) and up to (250, 99.95), so the box is 250 by 99.95.
// The two TEXT entities and one DIMENSION are there to be counted as not drawn.
const QByteArray kOutline =
    DxfText::entities(u"0 LINE 10 0 20 0 11 250 21 0 0 LINE 10 250 20 0 11 250 21 99.95 "
                      "0 TEXT 1 x 0 DIMENSION 0 TEXT 1 y"_s);

// Gives null when no tool button has that object name, and the callers dereference the result at
// once, so a renamed button crashes the test instead of failing a check.
QToolButton *tool(QWidget &dialog, const QString &name)
{
    return dialog.findChild<QToolButton *>(name);
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot with the _data suffix is not a test:
// it fills the table for the slot of the same name, which then runs once per row.
class TestDxfViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mm_data();
    void mm();
    void painterMapping_data();
    void painterMapping();
    void shouldRepaint();
    void showsTheDrawing();
    void failures_data();
    void failures();
    void drawingWithoutLines();
    void zoomButtonsAndFit();
    void printRendersTheDrawing();
    void printImage();
    void opensExternally();
    void textsFromTheFileStayText();

private:
    // One server serves the whole run. File 9 is answered differently from test to test and row to
    // row, so a test must register its answer before it shows its dialog.
    TestEnv env;
};

// Lengths from 100 up show no decimals and shorter ones show one. The choice is made on the
// unrounded value: 99.95 is below 100, keeps its decimal and so reads 100.0, not 100.
void TestDxfViewer::mm_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("250") << 250.0 << u"250"_s;
    QTest::newRow("99.5") << 99.5 << u"99.5"_s;
    QTest::newRow("99.95 rounds to 100.0") << 99.95 << u"100.0"_s;
    QTest::newRow("zero") << 0.0 << u"0.0"_s;
    // The magnitude decides, not the signed value: -120.4 is less than 100 but still loses its
    // decimal.
    QTest::newRow("-120.4") << -120.4 << u"-120"_s;
    QTest::newRow("not a number") << qQNaN() << u"nan"_s;
}

void TestDxfViewer::mm()
{
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(dxfMm(x), text);
}

// Rows give the drawing's box, the size to fit it in, a point of the drawing and where it must
// land. A margin of 14 is left on each side. For the first row 228 - 28 leaves 200 each way, the
// scale is min(200 / 100, 200 / 50) = 2, and the 200 by 100 result is centred from y 64 to y 164.
// Drawing y grows upwards, so (0, 0) lands at the bottom, on 164.
void TestDxfViewer::painterMapping_data()
{
    QTest::addColumn<QList<double>>("box");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("wide drawing fills the width")
        << QList<double>{0, 0, 100, 50} << QSizeF(228, 228) << QPointF(0, 0) << QPointF(14, 164);
    QTest::newRow("top-right corner")
        << QList<double>{0, 0, 100, 50} << QSizeF(228, 228) << QPointF(100, 50) << QPointF(214, 64);
    // The box minimum must be subtracted first: 20 by 40 units in a usable 100 by 200 gives scale
    // 5, and the box's top-left corner (10, 60) lands exactly on the margins.
    QTest::newRow("offset box") << QList<double>{10, 20, 30, 60} << QSizeF(128, 228) << QPointF(10, 60)
                                << QPointF(14, 14);
    // A zero-width drawing is laid out as 1 unit wide: its line lies on the left edge of that centred box.
    QTest::newRow("zero width") << QList<double>{0, 0, 0, 50} << QSizeF(228, 128) << QPointF(0, 50)
                                << QPointF(114 - 1, 14);
}

void TestDxfViewer::painterMapping()
{
    QFETCH(QList<double>, box);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    DxfDrawing drawing;
    drawing.minX = box[0];
    drawing.minY = box[1];
    drawing.maxX = box[2];
    drawing.maxY = box[3];
    const QPointF mapped = DxfFit::of(drawing, size).map(from);
    QVERIFY2(std::abs(mapped.x() - to.x()) < 1e-9 && std::abs(mapped.y() - to.y()) < 1e-9,
             qPrintable(u"%1, %2"_s.arg(mapped.x()).arg(mapped.y())));
}

// The two drawings are equal in content but are separate objects, so the second check shows that
// the painter compares the pointer and not the geometry. A change of colour or of line width alone
// must also cause a repaint.
void TestDxfViewer::shouldRepaint()
{
    const auto a = std::make_shared<const DxfDrawing>();
    const auto b = std::make_shared<const DxfDrawing>();
    const DxfPainter base(a, Qt::white, 1.2);
    QVERIFY(!DxfPainter(a, Qt::white, 1.2).shouldRepaint(base));
    QVERIFY(DxfPainter(b, Qt::white, 1.2).shouldRepaint(base));
    QVERIFY(DxfPainter(a, Qt::black, 1.2).shouldRepaint(base));
    QVERIFY(DxfPainter(a, Qt::white, 2.5).shouldRepaint(base));
}

void TestDxfViewer::showsTheDrawing()
{
    env.server.on("GET", u"/prod/file/41"_s, Answer::raw(kOutline, "application/dxf"));
    DxfViewerDialog dialog(ApiClient::prodFileUrl(41), u"Кронштейн.dxf"_s, u"Кронштейн   ·   s 3"_s);
    // The spy is attached before show(), so that no loaded signal can slip by unrecorded.
    QSignalSpy loaded(&dialog, &DxfViewerDialog::loaded);
    dialog.show();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    // Also guards the next line, which dereferences the request.
    QVERIFY(env.server.lastRequest(u"/prod/file/41"_s));
    QCOMPARE(env.server.lastRequest(u"/prod/file/41"_s)->query.size(), 0);
    // The chip uses the same rounding as dxfMm: 250 has no decimals, and 99.95 becomes 100.0.
    QCOMPARE(dialog.findChild<QLabel *>(u"sizeChip"_s)->text(), u"250 × 100.0 мм"_s);
    QVERIFY(dialog.findChild<DxfCanvas *>(u"canvas"_s)->isVisible());
    QVERIFY(tool(dialog, u"info"_s)->isVisible());
    QCOMPARE(shownToolTip(tool(dialog, u"info"_s)->toolTip()),
             u"Показан только контур. Не отрисованы: надписи 2, размеры 1"_s);
    QCOMPARE(DxfViewerDialog::TestSeam::printCaption(dialog),
             u"Кронштейн.dxf   ·   Кронштейн   ·   s 3   ·   габарит 250 × 100.0 мм   ·   КВИЛМО-2"_s);
}

void TestDxfViewer::failures_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("text");
    QTest::newRow("404") << Answer::raw("no", "text/plain", 404) << u"errorIcon"_s
                         << u"Сервер не отдал файл (код 404)."_s;
    // The length is passed explicitly because the data ends in zero bytes, at which a plain C
    // string would stop: 18 letters and spaces, 2 for the line end, 1 control byte and 3 zeros
    // make 24.
    QTest::newRow("binary") << Answer::raw(QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24),
                                           "application/dxf")
                            << u"lockIcon"_s << u"Это двоичный DXF — такие КВИЛМО пока не читает."_s;
    // The server never answers here, so this row lasts until the client's own time limit, which
    // must be shorter than the test's ceiling.
    QTest::newRow("time-out") << Answer::none() << u"errorIcon"_s
                              << u"Не удалось разобрать чертёж.\nПревышено время ожидания ответа сервера."_s;
}

void TestDxfViewer::failures()
{
    QFETCH(Answer, answer);
    QFETCH(QString, icon);
    QFETCH(QString, text);
    env.server.on("GET", u"/prod/file/9"_s, answer);
    DxfViewerDialog dialog(ApiClient::prodFileUrl(9), u"x.dxf"_s, QString());
    QSignalSpy loaded(&dialog, &DxfViewerDialog::loaded);
    dialog.show();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(dialog.findChild<QLabel *>(u"errorText"_s)->text(), text);
    QVERIFY(dialog.findChild<QLabel *>(icon)->isVisible());
    // The file can still be opened in another program after a failure, while the size and
    // printing, which need a parsed drawing, are hidden.
    QVERIFY(dialog.findChild<QPushButton *>(u"errorExternal"_s)->isVisible());
    QVERIFY(!dialog.findChild<QLabel *>(u"sizeChip"_s)->isVisible());
    QVERIFY(!tool(dialog, u"print"_s)->isVisible());
}

// A file that parses but holds nothing to draw is not an error: it has its own text. The tools
// that act on a drawing disappear, even the info button, although two entities were skipped.
void TestDxfViewer::drawingWithoutLines()
{
    env.server.on("GET", u"/prod/file/5"_s,
                  Answer::raw(DxfText::entities(u"0 DIMENSION 0 TEXT"_s), "text/plain"));
    DxfViewerDialog dialog(ApiClient::prodFileUrl(5), u"dims.dxf"_s, QString());
    QSignalSpy loaded(&dialog, &DxfViewerDialog::loaded);
    dialog.show();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QVERIFY(dialog.findChild<QLabel *>(u"emptyText"_s)->isVisible());
    for (const auto *name : {"zoomIn", "zoomOut", "fit", "print", "info"})
        QVERIFY(!tool(dialog, QString::fromLatin1(name))->isVisible());
    QVERIFY(tool(dialog, u"external"_s)->isVisible());
    QVERIFY(tool(dialog, u"close"_s)->isVisible());
}

void TestDxfViewer::zoomButtonsAndFit()
{
    env.server.on("GET", u"/prod/file/41"_s, Answer::raw(kOutline, "application/dxf"));
    DxfViewerDialog dialog(ApiClient::prodFileUrl(41), u"a.dxf"_s, QString());
    QSignalSpy loaded(&dialog, &DxfViewerDialog::loaded);
    dialog.show();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    auto *canvas = dialog.findChild<DxfCanvas *>(u"canvas"_s);
    // Starts from a shifted view, so that a zoom that resets or scales the shift would show.
    canvas->setView(QTransform::fromTranslate(30, 40));
    tool(dialog, u"zoomIn"_s)->click();
    QCOMPARE(canvas->view().m11(), 1.4);
    QCOMPARE(canvas->view().dx(), 30.0); // the translation is kept
    tool(dialog, u"zoomOut"_s)->click();
    // Compared loosely because multiplying by 1.4 and then undoing it need not give exactly 1 in
    // floating point.
    QVERIFY(qFuzzyCompare(canvas->view().m11(), 1.0));
    tool(dialog, u"fit"_s)->click();
    // Identity stands for the fitted view, so both the zoom and the shift of 30, 40 must be gone.
    QVERIFY(canvas->view().isIdentity());
}

void TestDxfViewer::printRendersTheDrawing()
{
    // Declared before the dialog and therefore destroyed after it, so the dialog never outlives
    // the recording platform. The platform pointer is valid only while the scope lives.
    PrintDoubleScope scope;
    env.server.on("GET", u"/prod/file/41"_s, Answer::raw(kOutline, "application/dxf"));
    DxfViewerDialog dialog(ApiClient::prodFileUrl(41), u"a.dxf"_s, QString());
    QSignalSpy loaded(&dialog, &DxfViewerDialog::loaded);
    dialog.show();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    tool(dialog, u"print"_s)->click();
    ViewerPrintDialog *print = nullptr;
    QTRY_VERIFY((print = dialog.findChild<ViewerPrintDialog *>()) && print->isVisible());
    // The printer is looked up asynchronously. The click has to wait until the text no longer says
    // that the lookup is in progress.
    QTRY_VERIFY(!ViewerPrintDialog::TestSeam::printerText(*print).startsWith(u"определяю"_s));
    QTest::mouseClick(print->findChild<QPushButton *>(u"printGo"_s), Qt::LeftButton);
    QTRY_COMPARE(print->stage(), ViewerPrintDialog::Stage::sent);
    QCOMPARE(scope.platform->jobs.size(), 1);
    // The drawing is handed over as a PNG, as the memory key below shows, but what reaches the
    // platform is a PDF.
    QVERIFY(scope.platform->jobs.first().bytes.startsWith("%PDF"));
    QVERIFY(PrintMemory::recentSend(PrintMemory::key(u"a.dxf"_s, u"png"_s)));
}

void TestDxfViewer::printImage()
{
    auto drawing = std::make_shared<DxfDrawing>();
    drawing->addPoly(DxfPoly{{{0, 0}, {10, 0}, {10, 5}}, true});
    drawing->minX = 0;
    drawing->minY = 0;
    drawing->maxX = 10;
    drawing->maxY = 5;
    const auto png = await(renderDxfForPrint(drawing, u"a.dxf   ·   КВИЛМО-2"_s));
    QVERIFY(png);
    const QImage image = QImage::fromData(*png, "PNG");
    QCOMPARE(image.size(), QSize(2800, 1980));
    // A point in the caption strip, below the 1900 rows of the drawing area and to the right of
    // the caption: the background must be opaque white.
    QCOMPARE(image.pixelColor(1400, 1960), QColor(Qt::white));
    // The outline's bottom edge runs along the drawing area's lower margin, in black.
    const int fittedHeight = static_cast<int>(5 * (2800.0 - 28) / 10);
    // The 10 units of width take 2800 - 28 = 2772 pixels, so the 5 units of height take 1386.
    // Centring leaves (1900 - 1386) / 2 = 257 rows below, which puts the edge at 1643. The row
    // above is accepted too, since the stroke may straddle the two.
    const int bottom = 1900 - (1900 - fittedHeight) / 2;
    QVERIFY(image.pixelColor(1400, bottom).value() < 100 || image.pixelColor(1400, bottom - 1).value() < 100);
    // Looks for any dark pixel at the left of the strip instead of exact glyphs, which depend on
    // the installed font.
    bool captionInked = false;
    for (int x = 40; x < 400 && !captionInked; ++x)
        for (int y = 1905; y < 1975 && !captionInked; ++y)
            captionInked = image.pixelColor(x, y).value() < 100;
    QVERIFY(captionInked);
}

// The 404 answer is just the way to bring up the error button. The platform must receive the
// server URL itself, not a local copy of the file.
void TestDxfViewer::opensExternally()
{
    PrintDoubleScope scope;
    env.server.on("GET", u"/prod/file/9"_s, Answer::raw("x", "text/plain", 404));
    DxfViewerDialog dialog(ApiClient::prodFileUrl(9), u"x.dxf"_s, QString());
    QSignalSpy loaded(&dialog, &DxfViewerDialog::loaded);
    dialog.show();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"errorExternal"_s), Qt::LeftButton);
    QCOMPARE(scope.platform->opened, QList<QUrl>{QUrl(ApiClient::prodFileUrl(9))});
}

void TestDxfViewer::textsFromTheFileStayText()
{
    // Entity kinds come from the file and the name from the server: markup in either shows as written.
    env.server.on(
        "GET", u"/prod/file/77"_s,
        Answer::raw(DxfText::entities(u"0 LINE 10 0 20 0 11 5 21 5 0 <b>X</b>"_s), "application/dxf"));
    const QString name = markupText();
    DxfViewerDialog dialog(ApiClient::prodFileUrl(77), name, QString());
    QSignalSpy loaded(&dialog, &DxfViewerDialog::loaded);
    dialog.show();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(shownToolTip(tool(dialog, u"info"_s)->toolTip()),
             u"Показан только контур. Не отрисованы: <b>x</b> 1"_s);
    // Without this flag the loop would pass even if no label carried the name.
    bool nameShown = false;
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (shownToolTip(label->toolTip()) == name) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            nameShown = true;
        }
    }
    QVERIFY(nameShown);
}

// QTEST_MAIN supplies the application object that widgets need. The .moc include must follow the
// class, because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestDxfViewer)
#include "tst_dxf_viewer.moc"

/*
 * Checks how a sheet layout is shown: part colours, caption, grid, the painted picture and the
 * dialog with the parts list. SheetPainter looks up each part's geometry by key in a hash and
 * colours it by name; SheetCanvas shows such a picture in a widget but has it drawn in the
 * background, so its tests must paint, wait and paint again. Painting is judged by sampling single
 * pixels, which is why sheet sizes and positions are chosen to make the conversion to pixels easy.
 */
#include "cutting/part_color.h"
#include "cutting/sheet_fit.h"
#include "cutting/sheet_painter.h"
#include "cutting/sheet_pdf_drawing.h"
#include "cutting/sheet_view.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The bare sheet's colour, expected wherever no part covers the sampled pixel.
const QColor kSheetGrey{0xFFC4CAD1};

QList<Vec2> square(double x, double y, double side)
{
    // Five points: the first is repeated at the end to close the ring.
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

// The key links the part to its geometry and the name decides its colour, so tests can vary the
// two separately.
PlacedPart placed(const QString &key, const QString &name, double x, double y, double side)
{
    PlacedPart part;
    part.key = key;
    part.name = name;
    part.x = x;
    part.y = y;
    part.dx = x;
    part.dy = y;
    part.width = side;
    part.height = side;
    return part;
}

// A 1000 × 1000 mm sheet drawn 1 px per mm: sheet coordinates are pixels.
QImage drawn(const SheetLayout &layout, const QHash<QString, DxfGeometry> &geoms)
{
    QImage image(1000, 1000, QImage::Format_ARGB32);
    // Black is not the sheet's colour, so a pixel the painter leaves out can't pass for bare
    // sheet.
    image.fill(Qt::black);
    QPainter painter(&image);
    SheetPainter(&layout, geoms).paint(painter, image.size());
    return image;
}

} // namespace

class TestSheetDrawing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partColors_data();
    void partColors();
    void caption();
    void screenDrawing();
    void canvasDrawsOnAWorker();
    void gridStaysInside_data();
    void gridStaysInside();
    void sheetViewListsByCount();
};

void TestSheetDrawing::partColors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("screen");
    QTest::addColumn<QColor>("paper");
    // An empty name has a colour too. In these rows the lowest paper component is 174 and the
    // highest 224, so paper stays pale and just the hue changes with the name.
    QTest::newRow("empty") << QString() << QColor(145, 59, 59) << QColor(224, 174, 174);
    QTest::newRow("A") << u"A"_s << QColor(138, 145, 59) << QColor(220, 224, 174);
    QTest::newRow("cyrillic") << u"Фланец"_s << QColor(102, 59, 149) << QColor(198, 174, 224);
    QTest::newRow("file name") << u"с4к5 Ст3"_s << QColor(155, 121, 55) << QColor(224, 207, 174);
    QTest::newRow("31 bits") << u"деталь-17"_s << QColor(150, 162, 58) << QColor(218, 224, 174);
}

void TestSheetDrawing::partColors()
{
    QFETCH(QString, name);
    QFETCH(QColor, screen);
    QFETCH(QColor, paper);
    // The name alone decides the colour, so a part looks the same on different sheets and in
    // different runs.
    QCOMPARE(SheetScreen::_partColor(name), screen);
    QCOMPARE(SheetPaper::_partColor(name), paper);
}

void TestSheetDrawing::caption()
{
    SheetLayout sheet;
    sheet.metalLabel = u"Ст3"_s;
    sheet.thickness = 2.5;
    sheet.format = {1250, 2500};
    QCOMPARE(sheetCaption(sheet), u"Ст3 · 2,5 мм · лист 1250 × 2500"_s);
    // A layout counts as a whole sheet by default; clearing the flag changes the word in the
    // caption. The thickness has a decimal comma and the size a point.
    sheet.isSheet = false;
    sheet.format = {1500, 432.5};
    QCOMPARE(sheetCaption(sheet), u"Ст3 · 2,5 мм · кусок 1500 × 432.5"_s);
}

void TestSheetDrawing::screenDrawing()
{
    SheetLayout layout;
    layout.format = {1000, 1000};
    // A plate with a hole, a part of lines only, and a part whose drawing is gone.
    DxfGeometry plate;
    // Placed at 100, the outer square covers 100 to 300 and the inner one 150 to 250. So (120,
    // 120) falls on the metal and (200, 200) in the middle of the hole.
    plate.contours = {square(0, 0, 200), square(50, 50, 100)};
    plate.closed = {true, true};
    DxfGeometry lines;
    lines.contours = {{{0, 0}, {200, 200}}};
    lines.closed = {false};
    layout.placed = {placed(u"plate"_s, u"Плита"_s, 100, 100, 200),
                     placed(u"lines"_s, u"Линии"_s, 600, 600, 200),
                     placed(u"gone"_s, u"Нет"_s, 100, 600, 200)};
    const QImage image = drawn(layout, {{u"plate"_s, plate}, {u"lines"_s, lines}});

    const QColor plateColor = SheetScreen::_partColor(u"Плита"_s);
    const QColor filled = image.pixelColor(120, 120);
    // The fill has alpha 217, so the grey beneath contributes the remaining 38 of 255. A
    // difference of 2 allows for rounding in the blend.
    QVERIFY2(qAbs(filled.red() - (plateColor.red() * 217 + kSheetGrey.red() * 38) / 255) <= 2,
             "plate is filled");
    QCOMPARE(image.pixelColor(200, 200), kSheetGrey); // the hole
    // Lines only: the placed box in the part's colour at alpha 90.
    const QColor faint = image.pixelColor(650, 750);
    const QColor lineColor = SheetScreen::_partColor(u"Линии"_s);
    QVERIFY2(qAbs(faint.green() - (lineColor.green() * 90 + kSheetGrey.green() * 165) / 255) <= 2,
             "faint box");
    QCOMPARE(image.pixelColor(700, 150), kSheetGrey); // the part without a drawing
}

void TestSheetDrawing::canvasDrawsOnAWorker()
{
    // A 1000 × 1000 mm sheet on a 200 × 200 px canvas: 5 mm a pixel.
    SheetLayout layout;
    layout.format = {1000, 1000};
    DxfGeometry plate;
    plate.contours = {square(0, 0, 500)};
    plate.closed = {true};
    layout.placed = {placed(u"plate"_s, u"Плита"_s, 0, 0, 500)};
    SheetCanvas canvas(layout, {{u"plate"_s, plate}});
    canvas.setFixedSize(200, 200);
    // Nothing is drawn at construction; the work starts with a paint, which grab() causes without
    // showing the widget.
    QVERIFY(!canvas.drawn());
    // The first paint shows the bare sheet and starts the drawing; the parts come with a later paint.
    const QImage bare = canvas.grab().toImage();
    QCOMPARE(bare.pixelColor(50, 50), kSheetGrey);
    // Waits with the event loop running, since the picture is made in the background; a plain
    // QVERIFY would look too early.
    QTRY_VERIFY(canvas.drawn());
    const QImage shown = canvas.grab().toImage();
    // The reference is painted directly at the canvas size. Pixel (50, 50) is 250 mm in, within
    // the 500 mm plate, and pixel (150, 150) is 750 mm in, on bare sheet.
    QImage direct(200, 200, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::transparent);
    QPainter painter(&direct);
    SheetPainter(&layout, {{u"plate"_s, plate}}).paint(painter, direct.size());
    painter.end();
    QCOMPARE(shown.pixelColor(50, 50), direct.pixelColor(50, 50));
    QVERIFY(shown.pixelColor(50, 50) != kSheetGrey);
    QCOMPARE(shown.pixelColor(150, 150), kSheetGrey);
    // Another size is drawn anew, not stretched for good.
    canvas.setFixedSize(100, 100);
    // A new size invalidates the finished picture at once, before any repaint.
    QVERIFY(!canvas.drawn());
    // The image is dropped; the grab is needed for its paint, which starts the drawing awaited
    // next.
    canvas.grab();
    QTRY_VERIFY(canvas.drawn());
}

void TestSheetDrawing::gridStaysInside_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("along");
    // Lines lie every 100 mm and strictly inside: 100 to 1200 gives 12 across, 100 to 2400 gives
    // 24 along, and none falls on the edge at 2500.
    QTest::newRow("small sheet") << 1250.0 << 2500.0 << 12 << 24;
    QTest::newRow("large sheet") << 1500.0 << 3000.0 << 14 << 29;
    // A length of 99.5 ends before the first line at 100, so that list is empty.
    QTest::newRow("short piece") << 1500.0 << 99.5 << 14 << 0;
}

void TestSheetDrawing::gridStaysInside()
{
    QFETCH(double, width);
    QFETCH(double, length);
    QFETCH(int, across);
    QFETCH(int, along);
    const SheetGrid grid = sheetGrid({width, length});
    QCOMPARE(grid.across.size(), across);
    QCOMPARE(grid.along.size(), along);
    QCOMPARE(grid.across.value(0), 100.0);
}

void TestSheetDrawing::sheetViewListsByCount()
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    SheetLayout layout;
    layout.format = {1250, 2500};
    layout.metalLabel = u"Ст3"_s;
    layout.thickness = 4;
    // The three A parts are placed before the seven B parts, so a list in placement order would
    // start with A; the dialog must start with the larger count.
    for (int i = 0; i < 3; ++i)
        layout.placed.append(placed(u"a"_s, u"A"_s, 0, 300 * i, 100));
    for (int i = 0; i < 7; ++i)
        layout.placed.append(placed(u"b"_s, u"B"_s, 300, 300 * i, 100));
    QDialog *dialog = _openSheet(&window, layout, u"Лист 2 из 3"_s, {});
    QVERIFY(dialog->isVisible());
    // The dialog is sized from its window, 40 px less each way: 900 × 700 gives 860 × 660.
    QCOMPARE(dialog->size(), QSize(860, 660));
    QCOMPARE(dialog->findChild<QLabel *>(u"sheetCaption"_s)->text(),
             u"Ст3 · 4 мм · лист 1250 × 2500 · Лист 2 из 3"_s);
    QStringList texts;
    // Widgets are found by object name, so renaming them breaks this test. Labels without text are
    // skipped, leaving pairs of name and count.
    for (QLabel *label : dialog->findChild<QWidget *>(u"sheetParts"_s)->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    QCOMPARE(texts, (QStringList{u"B"_s, u"7 шт."_s, u"A"_s, u"3 шт."_s}));
    dialog->reject();
}

// Unlike the guiless variant, this creates an application object that widgets and their painting
// require.
QTEST_MAIN(TestSheetDrawing)
#include "tst_sheet_drawing.moc"

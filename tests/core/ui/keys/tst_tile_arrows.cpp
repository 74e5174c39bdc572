#include "core/ui/keys/tap_keys.h"
#include "core/ui/keys/tile_arrows.h"

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestTileArrows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrows_data();
    void arrows();
};

// Seven tiles in rows of three, in a page that scrolls:
//   t0 t1 t2
//   t3 t4 t5
//   t6
// The arrows move the focus as the tiles stand and never scroll the page away from them; Enter opens the tile
// reached.
void TestTileArrows::arrows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("lands");
    struct Walk
    {
        const char *name;
        int from;
        QList<Qt::Key> keys;
        int lands;
    };
    const QList<Walk> walks{
        {"Right to the next", 0, {Qt::Key_Right}, 1},
        {"Right from the end of a row to the next row", 2, {Qt::Key_Right}, 3},
        {"Left from the start of a row to the row above", 3, {Qt::Key_Left}, 2},
        {"Left on the first stays", 0, {Qt::Key_Left}, 0},
        {"Right on the last stays", 6, {Qt::Key_Right}, 6},
        {"Down to the tile below", 1, {Qt::Key_Down}, 4},
        {"Down to the nearest of a shorter row", 5, {Qt::Key_Down}, 6},
        {"Up to the tile above", 4, {Qt::Key_Up}, 1},
        {"Up on the top row stays", 2, {Qt::Key_Up}, 2},
        {"Down on the last row stays", 6, {Qt::Key_Down}, 6},
        {"round the grid", 0, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}, 6},
    };
    for (const Walk &walk : walks)
        QTest::newRow(walk.name) << walk.from << walk.keys << walk.lands;
}

void TestTileArrows::arrows()
{
    QFETCH(int, from);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, lands);
    QWidget window;
    window.resize(420, 200);
    auto *column = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    column->addWidget(scroll);
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    QList<QWidget *> tiles;
    QStringList opened;
    // Added after the keys were given, as a screen fills its grid once it has read its tiles.
    for (int i = 0; i < 7; ++i) {
        auto *tile = new QWidget;
        tile->setObjectName(u"t%1"_s.arg(i));
        tile->setFixedSize(100, 90);
        tapKeys(tile, [&opened, i] { opened << u"t%1"_s.arg(i); });
        layout->addWidget(tile, i / 3, i % 3);
        tiles << tile;
    }
    scroll->setWidget(grid);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    tiles.at(from)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tiles.at(from)->hasFocus());
    const int scrolled = scroll->verticalScrollBar()->value();

    for (const Qt::Key key : keys)
        QTest::keyClick(QApplication::focusWidget(), key);
    QTRY_VERIFY2(tiles.at(lands)->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
    // The page scrolls only to bring the tile reached into view.
    if (lands == from)
        QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
    else
        QCOMPARE(tiles.at(lands)->visibleRegion().boundingRect().height(), tiles.at(lands)->height());
    QTest::keyClick(tiles.at(lands), Qt::Key_Return);
    QCOMPARE(opened, QStringList{u"t%1"_s.arg(lands)});
}

QTEST_MAIN(TestTileArrows)
#include "tst_tile_arrows.moc"

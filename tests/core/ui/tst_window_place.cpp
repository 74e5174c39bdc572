/*
 * Checks that a window's place outlives the window: one widget is registered under a key, placed
 * and closed, then a second widget registered under the same key must open in that place. This
 * covers a normal window, a maximised one and one left beyond the screens. Preferences go to a
 * scratch file in a temporary folder.
 */
#include "core/platform/preferences.h"
#include "core/ui/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWindowPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Preferences::useScratchFile(dir.filePath(u"prefs.ini"_s)); }
    // Runs before each test function and each data row, so no place saved earlier leaks into the
    // next.
    void init() { Preferences::remove(kKey); }
    void placeComesBack_data();
    void placeComesBack();
    void placeOffEveryScreenComesOntoOne();

private:
    const QString kKey = u"place"_s;
    QTemporaryDir dir;
};

void TestWindowPlace::placeComesBack_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
}

void TestWindowPlace::placeComesBack()
{
    QFETCH(bool, maximised);
    const QRect place(60, 70, 420, 310);
    {
        QWidget first;
        keepWindowPlace(&first, kKey);
        first.setGeometry(place);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        if (maximised) {
            first.showMaximized();
            QTRY_VERIFY(first.isMaximized());
        }
        first.close();
    }
    QWidget second;
    // A size unlike the saved 420 by 310, so a match below can only come from restoring.
    second.resize(200, 150);
    keepWindowPlace(&second, kKey);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(second.isMaximized(), maximised);
    // normalGeometry ignores maximising, so the maximised row also proves that the size to return
    // to was kept.
    QCOMPARE(second.normalGeometry(), place);
}

void TestWindowPlace::placeOffEveryScreenComesOntoOne()
{
    {
        QWidget first;
        keepWindowPlace(&first, kKey);
        first.setGeometry(QRect(6000, 5000, 300, 200));
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        first.close();
    }
    QWidget second;
    keepWindowPlace(&second, kKey);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    // Only the position may be corrected; the size comes back as it was.
    QCOMPARE(second.size(), QSize(300, 200));
    // On a screen, its top edge (where a frame's title bar is taken to move it) within reach.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.intersects(second.frameGeometry()), qPrintable(QDebug::toString(second.frameGeometry())));
    QVERIFY(screen.contains(second.frameGeometry().topLeft()));
}

QTEST_MAIN(TestWindowPlace)
#include "tst_window_place.moc"

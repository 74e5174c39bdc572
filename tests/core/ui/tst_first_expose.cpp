#include "core/ui/first_show.h"

#include <QWidget>
#include <QWindow>
#include <QtTest>

// Work put off until the first window is on screen runs once, when it is exposed, and not again when the
// window is hidden and shown.
class TestFirstExpose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnceWhenExposed();
    void runsAtOnceWhenNotShown();
};

void TestFirstExpose::runsOnceWhenExposed()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    int runs = 0;
    onFirstExpose(&window, [&runs] { ++runs; });
    QTRY_VERIFY(window.windowHandle()->isExposed());
    QTRY_COMPARE(runs, 1);
    window.hide();
    window.show();
    QTRY_VERIFY(window.windowHandle()->isExposed());
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

void TestFirstExpose::runsAtOnceWhenNotShown()
{
    QWidget window;
    int runs = 0;
    onFirstExpose(&window, [&runs] { ++runs; });
    QCOMPARE(runs, 1);
}

QTEST_MAIN(TestFirstExpose)
#include "tst_first_expose.moc"

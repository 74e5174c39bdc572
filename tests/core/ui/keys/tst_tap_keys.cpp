/*
 * Checks that a plain widget handed to tapKeys can be worked from the keyboard and the mouse
 * without the two getting in each other's way. The table of keys drives one test: it reaches the
 * tile by Tab, sends one key press and compares the number of callback runs with the row. The
 * other test clicks the tile and checks that focus has not moved. Both wait for the window to
 * become active first, because focus is only given within an active window.
 */
#include "core/ui/keys/tap_keys.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestTapKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data();
    void keys();
    void clickKeepsFocus();
};

// A tile reached by Tab answers the keys a button answers, once per press.
void TestTapKeys::keys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("taps");
    QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers() << false << 1;
    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << false << 1;
    // The keypad's Enter has its own key code and carries KeypadModifier, so this row fails if
    // modifiers are compared strictly with none.
    QTest::newRow("Enter of the keypad")
        << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << 1;
    QTest::newRow("the repeats of a held key tap no more")
        << Qt::Key_Return << Qt::KeyboardModifiers() << true << 0;
    QTest::newRow("Ctrl+Enter is another key")
        << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 0;
    QTest::newRow("a letter") << Qt::Key_A << Qt::KeyboardModifiers() << false << 0;
}

void TestTapKeys::keys()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, repeat);
    QFETCH(int, taps);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QPushButton(u"before"_s);
    column->addWidget(before);
    auto *tile = new QWidget;
    tile->setMinimumSize(100, 60);
    int tapped = 0;
    tapKeys(tile, [&tapped] { ++tapped; });
    column->addWidget(tile);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    // A bare QWidget takes no focus by default, so arriving here by Tab shows that tapKeys made
    // the tile a tab stop.
    QTRY_VERIFY(tile->hasFocus());

    if (repeat) {
        // keyClick cannot mark a press as auto-repeated, so the event is built by hand with its
        // last argument true.
        QKeyEvent held(QEvent::KeyPress, key, modifiers, QString(), true);
        QApplication::sendEvent(tile, &held);
    } else {
        QTest::keyClick(tile, key, modifiers);
    }
    QCOMPARE(tapped, taps);
}

// The pointer's way stays as it was: a click leaves the focus where it stood.
void TestTapKeys::clickKeepsFocus()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QPushButton(u"before"_s);
    column->addWidget(field);
    auto *tile = new QWidget;
    tile->setMinimumSize(100, 60);
    tapKeys(tile, [] {});
    column->addWidget(tile);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(field->hasFocus());
    QTest::mouseClick(tile, Qt::LeftButton);
    QVERIFY(field->hasFocus());
}

QTEST_MAIN(TestTapKeys)
#include "tst_tap_keys.moc"

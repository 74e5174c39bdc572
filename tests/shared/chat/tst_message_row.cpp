/*
 * Sends synthetic mouse and context-menu events to a row and counts which callbacks run. The hold
 * time steers the cases: a minute keeps the long press out of the click and drag tests, while 20
 * ms lets it come due. The last test shows that a row takes the context-menu event only when it
 * was given a menu callback.
 */
#include "shared/chat/message_row.h"

#include <QContextMenuEvent>
#include <QtTest>

// How a chat's message answers the mouse: a click, a long press, a drag and a right click.
class TestMessageRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickTaps();
    void longPressOpensNoTap();
    void dragLetsGoOfTheLongPress();
    void rightClickWithoutMenuGoesOn();
};

void TestMessageRow::clickTaps()
{
    int taps = 0;
    int presses = 0;
    MessageRow row({.longPress = [&] { ++presses; }, .tap = [&] { ++taps; }, .holdMs = 60'000});
    row.resize(200, 40);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(taps, 1);
    QCOMPARE(presses, 0);
}

void TestMessageRow::longPressOpensNoTap()
{
    int taps = 0;
    int presses = 0;
    MessageRow row({.longPress = [&] { ++presses; }, .tap = [&] { ++taps; }, .holdMs = 20});
    row.resize(200, 40);
    QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(5, 5));
    // Runs the event loop until the hold time is over; the button must still be down, so the
    // release follows only afterwards.
    QTRY_COMPARE(presses, 1);
    QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(taps, 0);
}

void TestMessageRow::dragLetsGoOfTheLongPress()
{
    int taps = 0;
    int presses = 0;
    MessageRow row({.longPress = [&] { ++presses; }, .tap = [&] { ++taps; }, .holdMs = 60'000});
    row.resize(200, 40);
    QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(5, 5));
    // The move reports the left button as held and lands 35 pixels from the press, which must be
    // enough to count as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 5), row.mapToGlobal(QPointF(40, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &move);
    QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(40, 5));
    QCOMPARE(taps, 0);
    QCOMPARE(presses, 0);
}

void TestMessageRow::rightClickWithoutMenuGoesOn()
{
    QPoint asked;
    MessageRow withMenu({.menu = [&](const QPoint &at) { asked = at; }});
    QContextMenuEvent first(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(30, 40));
    QCoreApplication::sendEvent(&withMenu, &first);
    // The menu gets the global point, not the local (3, 4).
    QCOMPARE(asked, QPoint(30, 40));
    QVERIFY(first.isAccepted());
    MessageRow without({});
    QContextMenuEvent second(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(30, 40));
    QCoreApplication::sendEvent(&without, &second);
    QVERIFY(!second.isAccepted());
}

QTEST_MAIN(TestMessageRow)
#include "tst_message_row.moc"

#pragma once

#include <QTest>

// Types any text into a widget as key presses; QTest::keyClicks handles only Latin-1 letters.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

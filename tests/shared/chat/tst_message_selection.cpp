/*
 * Follows a selection from its first mark to its end, either by unmarking or by copying. The
 * Emptied value given to the constructor decides whether a selection with no marks left stays
 * active. Copying has to fill the clipboard, show a toast on the given widget and clear the marks.
 */
#include "shared/chat/message_selection.h"

#include "support/shown_toast.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets QtTest keep the enum in a data column and fetch it back by type.
Q_DECLARE_METATYPE(MessageSelection::Emptied)

// Marking messages to copy, as every chat does it.
class TestMessageSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unmarkingTheLast_data();
    void unmarkingTheLast();
    void copyEndsIt();
};

void TestMessageSelection::unmarkingTheLast_data()
{
    QTest::addColumn<MessageSelection::Emptied>("emptied");
    QTest::addColumn<bool>("stillOn");
    QTest::newRow("stays on") << MessageSelection::Emptied::staysOn << true;
    QTest::newRow("ends") << MessageSelection::Emptied::ends << false;
}

void TestMessageSelection::unmarkingTheLast()
{
    QFETCH(MessageSelection::Emptied, emptied);
    QFETCH(bool, stillOn);
    MessageSelection selection(emptied);
    QVERIFY(!selection.marked(1));
    selection.start(1);
    selection.toggle(2);
    QVERIFY(selection.active());
    QCOMPARE(selection.ids(), (QSet<qint64>{1, 2}));
    // One mark is left after this toggle, so only the next one reaches the emptied case.
    selection.toggle(1);
    selection.toggle(2);
    QVERIFY(selection.ids().isEmpty());
    QCOMPARE(selection.active(), stillOn);
}

void TestMessageSelection::copyEndsIt()
{
    QWidget screen;
    screen.resize(600, 400);
    screen.show();
    MessageSelection selection(MessageSelection::Emptied::ends);
    selection.start(7);
    // The count is passed apart from the text and appears only in the toast.
    selection.copy(&screen, u"Олег: раз\nИрина: два"_s, 2);
    QCOMPARE(QApplication::clipboard()->text(), u"Олег: раз\nИрина: два"_s);
    QCOMPARE(shownToast(&screen), u"Скопировано сообщений: 2"_s);
    QVERIFY(!selection.active());
    QVERIFY(selection.ids().isEmpty());
}

QTEST_MAIN(TestMessageSelection)
#include "tst_message_selection.moc"

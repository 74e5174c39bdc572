/*
 * Checks messageMenuEntries, which turns four flags about a message into an ordered list of menu
 * entries. The table gives the flags and the expected values; the test splits the returned entries
 * into values and labels and compares the values for each row, order included.
 */
#include "shared/chat/message_menu.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The message menu every chat opens: which entries a message gets, in their order.
class TestMessageMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries_data();
    void entries();
};

void TestMessageMenu::entries_data()
{
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<bool>("canReply");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("canDelete");
    QTest::addColumn<QStringList>("values");
    // The reply entry appears although canReply is false, because having text is enough for an
    // answer.
    QTest::newRow("someone's text") << true << false << false << false
                                    << QStringList{u"copy"_s, u"select"_s, u"reply"_s, u"paste"_s};
    QTest::newRow("own text, may delete")
        << true << false << true << true
        << QStringList{u"copy"_s, u"select"_s, u"reply"_s, u"edit"_s, u"paste"_s, u"delete"_s};
    // Being one's own message is not enough for the edit entry; without text there is nothing to
    // edit, copy or answer.
    QTest::newRow("own file without text")
        << false << false << true << true << QStringList{u"select"_s, u"paste"_s, u"delete"_s};
    // Here canReply alone brings the reply entry, as there is no text to do it.
    QTest::newRow("voice note: answerable, nothing to copy or edit")
        << false << true << true << false << QStringList{u"select"_s, u"reply"_s, u"paste"_s};
}

void TestMessageMenu::entries()
{
    QFETCH(bool, hasText);
    QFETCH(bool, canReply);
    QFETCH(bool, own);
    QFETCH(bool, canDelete);
    QFETCH(QStringList, values);
    QStringList got;
    QStringList labels;
    for (const ChatMenuEntry &entry :
         messageMenuEntries({.hasText = hasText, .canReply = canReply, .own = own, .canDelete = canDelete})) {
        got << entry.value;
        labels << entry.label;
    }
    QCOMPARE(got, values);
    // Only the row with the full menu meets this condition, so the labels are checked once, in the
    // same order as the values.
    if (own && canDelete && hasText)
        QCOMPARE(labels, (QStringList{u"Копировать"_s, u"Выделить"_s, u"Ответить"_s, u"Изменить"_s,
                                      u"Вставить"_s, u"Удалить сообщение"_s}));
}

// This runs without an application object, so the tested function must not come to need widgets.
QTEST_APPLESS_MAIN(TestMessageMenu)
#include "tst_message_menu.moc"

#include "chat_fixtures.h"
#include "core/ui/keys/keyboard_rules.h"
#include "support/test_env.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace chatfix;
using Answer = LocalServer::Answer;

// A message answered with the keyboard alone, as the program's own keys walk a chat: from the composer back
// to the last message, its menu, «Ответить», and the reply typed and sent.
class TestChatKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installKeyboardRules(*qApp); }
    void answerThroughTheMenu_data();
    void answerThroughTheMenu();

private:
    TestEnv env{800ms};
};

void TestChatKeyboard::answerThroughTheMenu_data()
{
    QTest::addColumn<int>("messages");
    QTest::newRow("a short chat") << 2;
    QTest::newRow("a chat longer than its view") << 60;
}

void TestChatKeyboard::answerThroughTheMenu()
{
    QFETCH(int, messages);
    const QJsonObject chat = content(many(messages));
    env.server.on("GET", u"/chats/5/messages"_s,
                  [&](const LocalServer::Request &) { return Answer::json(chat); });
    env.server.on("POST", u"/chats/5/send"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    std::unique_ptr<ChatPane> pane = shownPane([] {});
    QApplication::setActiveWindow(pane.get());
    QVERIFY(QTest::qWaitForWindowActive(pane.get()));
    MessageListView *list = PaneSeam::list(*pane);
    QTRY_VERIFY(list->position() == list->endPosition());
    QPlainTextEdit *input = PaneSeam::input(*pane);
    input->setFocus(Qt::TabFocusReason);

    // Back from the composer over its attach button: the last message, whole in view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget *last = rowOf(pane.get(), messages);
    QVERIFY(last);
    QTRY_COMPARE(QApplication::focusWidget(), last);
    // Further back, past the messages in view, the list itself: its keys scroll it, and Tab then reaches
    // the earlier messages now in view.
    if (messages > 10) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != list; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), list);
        const int end = list->position();
        QTest::keyClick(list, Qt::Key_PageUp);
        QTRY_VERIFY(list->position() < end);
        QTest::keyClick(list, Qt::Key_Tab);
        QWidget *earlier = QApplication::focusWidget();
        QVERIFY(earlier && earlier != last && list->isAncestorOf(earlier));
        const QRect shown(earlier->mapTo(list->viewport(), QPoint(0, 0)), earlier->size());
        QVERIFY2(list->viewport()->rect().intersects(shown), "the message in focus is out of view");
        list->jumpToEnd();
        input->setFocus(Qt::TabFocusReason);
        QTest::keyClick(input, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), rowOf(pane.get(), messages));
        last = rowOf(pane.get(), messages);
    }

    // Enter opens its menu; the arrows and Enter pick «Ответить».
    QTest::keyClick(last, Qt::Key_Return);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = pane->findChild<QMenu *>(u"messageMenu"_s)) && menu->isVisible());
    const QList<QAction *> entries = menu->actions();
    const auto reply = std::find_if(entries.cbegin(), entries.cend(),
                                    [](const QAction *entry) { return entry->data() == u"reply"_s; });
    QVERIFY(reply != entries.cend());
    for (auto entry = entries.cbegin(); entry <= reply; ++entry)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), *reply);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(PaneSeam::replyTarget(*pane) && PaneSeam::replyTarget(*pane)->id == messages);
    QTRY_VERIFY(input->hasFocus());
    QTest::keyClicks(input, u"OK"_s);
    settle(pane.get(), [input] { QTest::keyClick(input, Qt::Key_Return); });
    const QJsonObject sent = env.server.requestsTo(u"/chats/5/send"_s).last().json();
    QCOMPARE(sent.value(u"text"_s).toString(), u"OK"_s);
    QCOMPARE(sent.value(u"replyTo"_s).toInteger(), messages);
}

QTEST_MAIN(TestChatKeyboard)
#include "tst_chat_keyboard.moc"

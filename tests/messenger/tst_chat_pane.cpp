/*
 * Checks the chat pane against a local HTTP server whose answers the tests set: loading and failed
 * loading, scrolling, headers, the message menu, deletion, selection, quotes and a file dragged
 * over the messages. A test puts a conversation behind the messages path of chat 5 with serve,
 * builds the pane with shown, then works it through PaneSeam, taps and dialog buttons. A bump of
 * Realtime::chatsRev makes the pane read the chat again, and its loaded signal tells that the read
 * is over. Conversation, server and pane belong to one object shared by the tests, so init brings
 * them back to a known start.
 */
#include "chat_fixtures.h"
#include "core/realtime/realtime.h"
#include "core/ui/navigator.h"
#include "messenger/chat_pane.h"
#include "messenger/group_info_screen.h"
#include "shared/chat/day_separator.h"
#include "shared/chat/message_list_view.h"
#include "shared/chat/message_list_view_seam.h"
#include "support/answers_taken.h"
#include "support/click_button.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace chatfix;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// Qt Test calls init before a test function and, where the function has a _data twin, before each
// of its rows, so a row does not inherit the pane of the row before it.
class TestChatPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fmtTime();
    void failedFirstLoad_data();
    void failedFirstLoad();
    void quietFailureKeepsConversation();
    void scrollRule();
    void nudgesDuringAReadAreReadAfterIt();
    void closedPaneDropsItsAnswer();
    void daySeparators();
    void lostQuote();
    void headerPlural_data();
    void headerPlural();
    void directHeaderWithoutOther();
    void menuItems_data();
    void menuItems();
    void deleteMessage();
    void deleteDroppedAfterRemoved();
    void pasteItem();
    void copySelection();
    void deselectingLastEndsSelection();
    void listKeepsItsPlace_data();
    void listKeepsItsPlace();
    void jumpHighlightsAndFades();
    void longListBuildsOnlyWhatIsSeen();
    void reloadUnderTheDropNote();

private:
    // Builds the pane of chat 5 and keeps it in the pane member. The pointer it returns is good
    // until that member is reset or replaced.
    ChatPane *shown(bool canDelete = false);
    void serve(const QJsonObject &content);

    QJsonObject chat; // before the server, whose handlers read it until it goes
    TestEnv env{800ms};
    // Declared after env and so destroyed before it: this pane is gone when the server goes.
    std::unique_ptr<ChatPane> pane;
    // How often the pane reported a change through the callback given to it in shown. A cancelled
    // or refused deletion has to leave it at 0.
    int changes = 0;
};

void TestChatPane::init()
{
    // The pane of the test before goes first, so it starts no new request after the log is
    // emptied.
    pane.reset();
    changes = 0;
    env.server.clearRequests();
    // Three messages with the ids 1 to 3 are the starting conversation. A test that needs another
    // one calls serve again.
    serve(content(many(3)));
}

void TestChatPane::serve(const QJsonObject &content)
{
    // The handler reads this member when a request comes in, so the answer follows the latest
    // serve and not the one in force when the pane was made.
    chat = content;
    // Registering the path again also displaces an answer that a test put there itself, which is
    // how failedFirstLoad gets back to a working server.
    env.server.on("GET", u"/chats/5/messages"_s, [this](const Request &) { return Answer::json(chat); });
}

ChatPane *TestChatPane::shown(bool canDelete)
{
    // The tests look at the content or the failure text straight after this call, so they count on
    // shownPane returning once the first read is over, whether it went well or not.
    pane = shownPane([this] { ++changes; }, canDelete);
    return pane.get();
}

void TestChatPane::fmtTime()
{
    // Zero stands for a message without a time and gives no text, rather than a date in 1970.
    QCOMPARE(PaneSeam::timeText(0), QString());
    // A QDateTime built without a zone is in local time and the text is expected in local time
    // too, so the result does not hang on the zone of the machine.
    QCOMPARE(PaneSeam::timeText(QDateTime(QDate(2026, 3, 14), QTime(9, 5)).toMSecsSinceEpoch()),
             u"14.03 09:05"_s);
}

void TestChatPane::failedFirstLoad_data()
{
    QTest::addColumn<QByteArray>("body");
    // The first body is no JSON at all. The second is sound JSON with one good message followed by
    // the number 7: a single bad entry spoils the whole answer, and the good message is not shown
    // alone.
    QTest::newRow("html page") << QByteArray("<html>502</html>");
    QTest::newRow("message not an object")
        << QJsonDocument(content(QJsonArray{message(1, kMe, u"a"_s, at(3)), 7})).toJson();
}

void TestChatPane::failedFirstLoad()
{
    QFETCH(QByteArray, body);
    // Both bodies are announced as application/json, so the pane has to find out from the body
    // itself that it cannot be read.
    env.server.on("GET", u"/chats/5/messages"_s, Answer::raw(body, "application/json"));
    ChatPane *p = shown();
    QVERIFY(!PaneSeam::content(*p));
    // The answer came and did not read: said so, not as a lost connection.
    QCOMPARE(PaneSeam::areaText(*p),
             u"Не удалось загрузить переписку: ответ сервера не удалось прочитать."_s);
    QCOMPARE(PaneSeam::list(*p)->rowCount(), 0);
    // Nothing is written to a chat that never showed: neither typed nor sent.
    QPlainTextEdit *input = PaneSeam::input(*p);
    QVERIFY(!input->isEnabled());
    QVERIFY(!p->findChild<QToolButton *>(u"send"_s)->isEnabled());
    // The failure offers to load again; the chat then shows and takes messages.
    serve(content(many(3)));
    QSignalSpy loaded(p, &ChatPane::loaded);
    QVERIFY(clickButton(p, u"retry"_s));
    // The wait counts signals that come after it has begun, so this relies on the answer arriving
    // through the event loop and not inside the click.
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(PaneSeam::list(*p)->rowCount(), 3);
    // The same field that was disabled above: the retry switches it on and does not build another.
    QVERIFY(input->isEnabled());
}

void TestChatPane::quietFailureKeepsConversation()
{
    ChatPane *p = shown();
    QCOMPARE(PaneSeam::content(*p)->messages.size(), 3);
    // From here on the path answers with an HTML page. The same kind of body blocks the input when
    // it comes as the first answer; after a good one it must change nothing on screen.
    FailingServer failing(env.server, "GET", u"/chats/5/messages"_s, Failure::HtmlPage);
    QSignalSpy loaded(p, &ChatPane::loaded);
    Realtime::chatsRev.bump();
    // The signal comes after a failed read as well. It says that the read has ended, not that it
    // brought a conversation.
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(PaneSeam::content(*p)->messages.size(), 3);
    QCOMPARE(PaneSeam::areaText(*p), QString());
    QCOMPARE(PaneSeam::list(*p)->rowCount(), 3);
}

void TestChatPane::scrollRule()
{
    // Sixty messages are more than the view holds. With a list that fits, the end would stay at 0
    // and the comparisons below would prove nothing.
    serve(content(many(60)));
    ChatPane *p = shown();
    MessageListView *list = PaneSeam::list(*p);
    // Before the rows are laid out both positions can be 0 and thus equal, hence the demand that
    // the end be above 0.
    QTRY_VERIFY(list->endPosition() > 0 && list->position() == list->endPosition());

    // As many messages as before (a confirmed one in place of the provisional): the reader stays where he is.
    list->jumpTo(0);
    QSignalSpy loaded(p, &ChatPane::loaded);
    Realtime::chatsRev.bump();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    // Lets a scroll queued by the reload run before the check. The position is 0 already, so a
    // retrying comparison would pass at once and miss a late jump to the end.
    QCoreApplication::processEvents();
    QCOMPARE(list->position(), 0);

    // One more: the end comes into view.
    serve(content(many(61)));
    Realtime::chatsRev.bump();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QTRY_COMPARE(list->position(), list->endPosition());
    // Rules out that the two positions matched because both were 0.
    QVERIFY(list->position() > 0);
}

void TestChatPane::nudgesDuringAReadAreReadAfterIt()
{
    ChatPane *p = shown();
    // The first read answers with an older conversation; nudges while it is out make one read after it.
    int asked = 0;
    // The first request gets one message, held back under a tag until the test releases it; later
    // requests get four at once. The number of messages thus tells which answer the pane ended
    // with.
    env.server.on("GET", u"/chats/5/messages"_s, [&asked](const Request &) {
        ++asked;
        return asked == 1 ? Answer::json(content(many(1))).held(u"older"_s) : Answer::json(content(many(4)));
    });
    QSignalSpy loaded(p, &ChatPane::loaded);
    Realtime::chatsRev.bump();
    // The first read must have reached the server before the next nudges. Otherwise nothing would
    // be out when they come, and the merging would not be put to the test.
    QTRY_COMPARE(env.server.heldCount(u"older"_s), 1);
    Realtime::chatsRev.bump();
    Realtime::chatsRev.bump();
    QCOMPARE(env.server.release(u"older"_s), 1);
    // Three nudges, two reads: the first nudge starts the held read, and the other two are merged
    // into one that follows it.
    QTRY_COMPARE(loaded.size(), 2);
    QCOMPARE(asked, 2);
    QCOMPARE(PaneSeam::content(*p)->messages.size(), 4);
}

void TestChatPane::closedPaneDropsItsAnswer()
{
    ChatPane *p = shown();
    // Nine messages for chat 5, two for chat 6 with ids from 100: an answer that landed in the
    // wrong pane would show in the count and in the first id.
    env.server.on("GET", u"/chats/5/messages"_s, Answer::json(content(many(9))).held(u"five"_s));
    env.server.on("GET", u"/chats/6/messages"_s, Answer::json(content(many(2, 100))).held(u"six"_s));
    Realtime::chatsRev.bump();
    QTRY_COMPARE(env.server.heldCount(u"five"_s), 1);
    // The pane is destroyed while its reload is still held at the server.
    pane.reset();
    // The next chat's pane answers after the previous chat's late answer, which goes nowhere.
    pane = std::make_unique<ChatPane>(
        6, kMe, [] {}, false, 0);
    pane->show();
    QTRY_VERIFY(env.server.heldCount(u"five"_s) == 1 && env.server.heldCount(u"six"_s) == 1);
    // Tells when the old chat's answer has come back to the client. Without waiting for that, the
    // new chat's answer could be let out first and the test would pass with the late one still on
    // its way.
    AnswersTaken late(u"/chats/5/messages"_s);
    env.server.release(u"five"_s);
    QTRY_VERIFY2(late.count() == 1, "the closed pane's answer never came back");
    env.server.release(u"six"_s);
    QTRY_VERIFY(PaneSeam::content(*pane));
    QCOMPARE(PaneSeam::content(*pane)->messages.size(), 2);
    QCOMPARE(PaneSeam::content(*pane)->messages.first().id, 100);
}

void TestChatPane::daySeparators()
{
    // Two messages on the 3rd, one on the 4th and one without a time. A separator stands where the
    // day differs from that of the row above, which gives yes, no, yes, yes; the message without a
    // time counts as a day of its own.
    serve(content(QJsonArray{message(1, kMe, u"a"_s, at(3, 9)), message(2, kMe, u"b"_s, at(3, 18)),
                             message(3, kMe, u"c"_s, at(4, 9)), message(4, kMe, u"d"_s, 0)}));
    ChatPane *p = shown();
    QList<bool> separated;
    for (int row = 0; row < 4; ++row) {
        // A list need not have a widget for a row out of view, so the pointer is checked before it
        // is used.
        QVERIFY(PaneSeam::list(*p)->rowWidget(row));
        separated << bool(PaneSeam::list(*p)->rowWidget(row)->findChild<ChatDaySeparator *>());
    }
    QCOMPARE(separated, (QList<bool>{true, false, true, true}));
}

void TestChatPane::lostQuote()
{
    const QJsonObject quoteEmpty{{u"replyTo"_s, 1}, {u"replyAuthor"_s, u"Иван"_s}, {u"replyText"_s, ""}};
    // No message 99 is served. The quote carries its author and text with it, so they can be shown
    // without the message they came from.
    const QJsonObject quoteMissing{
        {u"replyTo"_s, 99}, {u"replyAuthor"_s, u"Иван"_s}, {u"replyText"_s, u"где"_s}};
    serve(content(QJsonArray{message(1, kMe, u"a"_s, at(3)), message(2, kMe, u"b"_s, at(3), quoteEmpty),
                             message(3, kMe, u"c"_s, at(3), quoteMissing)}));
    ChatPane *p = shown();
    const auto texts = [p](int row) {
        QStringList out;
        for (QLabel *label : PaneSeam::list(*p)->rowWidget(row)->findChildren<QLabel *>())
            out << label->text();
        return out;
    };
    // Message 1 is still in this conversation, yet its quote reads as deleted, while the quote of
    // the absent 99 keeps its text. What the quote itself carries decides, not a search for the
    // id.
    QVERIFY(texts(1).contains(u"Сообщение удалено"_s));
    QVERIFY(texts(2).contains(u"где"_s));
    // A quote of a message outside the conversation leads nowhere.
    tap(rowOf(p, 3)->findChild<QWidget *>(u"quote"_s));
    // In jumpHighlightsAndFades the highlight is there right after the tap, so its absence can be
    // checked here without a wait.
    QCOMPARE(PaneSeam::highlighted(*p), 0);
}

void TestChatPane::headerPlural_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<QString>("subtitle");
    // One row for each Russian plural form: участник with 1, участника with 2, участников with 5.
    QTest::newRow("1") << 1 << u"1 участник · нажмите, чтобы открыть"_s;
    QTest::newRow("2") << 2 << u"2 участника · нажмите, чтобы открыть"_s;
    QTest::newRow("5") << 5 << u"5 участников · нажмите, чтобы открыть"_s;
}

void TestChatPane::headerPlural()
{
    QFETCH(int, members);
    QFETCH(QString, subtitle);
    QJsonArray list;
    for (int i = 0; i < members; ++i)
        list.append(member(u"m%1@x"_s.arg(i)));
    // The tags in the title have to come back as plain characters, not be taken for formatting.
    serve(content(many(1), u"group"_s, list, u"Цех <b>1</b>"_s));
    ChatPane *p = shown();
    QCOMPARE(PaneSeam::headerTitle(*p), u"Цех <b>1</b>"_s);
    QCOMPARE(PaneSeam::headerSubtitle(*p), subtitle);
}

void TestChatPane::directHeaderWithoutOther()
{
    // Both members are the reader himself, the second with the address in capitals. Addresses are
    // matched regardless of case, so nobody is left to name the chat after, and the header falls
    // back to a general title without a subtitle.
    serve(content(many(1), u"direct"_s, QJsonArray{member(kMe, u"Я"_s), member(kMe.toUpper(), u"Тоже я"_s)}));
    QCOMPARE(PaneSeam::headerTitle(*shown()), u"Переписка"_s);
    QCOMPARE(PaneSeam::headerSubtitle(*pane), QString());
}

void TestChatPane::menuItems_data()
{
    QTest::addColumn<bool>("canDelete");
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QStringList>("items");
    const QJsonObject voice{{u"fileId"_s, 4}, {u"voiceMs"_s, 3000}};
    const QJsonObject file{{u"fileId"_s, 4}, {u"fileName"_s, u"a.pdf"_s}};
    // The author's address is in capitals and still counts as the reader's own, which is what
    // brings in the edit item.
    QTest::newRow("own text") << false << message(1, kMe.toUpper(), u"a"_s, at(3))
                              << QStringList{u"copy"_s, u"select"_s, u"reply"_s, u"edit"_s, u"paste"_s};
    QTest::newRow("own text, may delete")
        << true << message(1, kMe, u"a"_s, at(3))
        << QStringList{u"copy"_s, u"select"_s, u"reply"_s, u"edit"_s, u"paste"_s, u"delete"_s};
    // Deleting follows the canDelete right and not authorship, while editing is missing because
    // the text is someone else's.
    QTest::newRow("other's text, may delete")
        << true << message(1, u"ivan@x"_s, u"a"_s, at(3))
        << QStringList{u"copy"_s, u"select"_s, u"reply"_s, u"paste"_s, u"delete"_s};
    // A voice message has no text to copy or edit but can be answered. The plain file in the next
    // row loses the reply item too.
    QTest::newRow("voice") << false << message(1, kMe, QString(), at(3), voice)
                           << QStringList{u"select"_s, u"reply"_s, u"paste"_s};
    QTest::newRow("file") << false << message(1, kMe, QString(), at(3), file)
                          << QStringList{u"select"_s, u"paste"_s};
}

void TestChatPane::menuItems()
{
    QFETCH(bool, canDelete);
    QFETCH(QJsonObject, message);
    QFETCH(QStringList, items);
    serve(content(QJsonArray{message}));
    ChatPane *p = shown(canDelete);
    // The lists are compared place by place, so the order of the menu is held as well as its
    // content.
    QCOMPARE(menuValues(p, 1), items);
}

void TestChatPane::deleteMessage()
{
    ChatPane *p = shown(true);
    // A copy and not a reference, because the messages inside the pane are replaced when the chat
    // is read again.
    const MsgrMessage target = PaneSeam::content(*p)->messages.at(1);
    // Asked first; «Отмена» sends nothing.
    QSignalSpy settled(p, &ChatPane::settled);
    QVERIFY(choose(p, target.id, u"delete"_s));
    QDialog *question = nullptr;
    // The question may open a little after the choice, so the test polls for it. The inner
    // brackets let the macro take an assignment as its condition.
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(
        questionText(question).startsWith(u"Удалить сообщение?\nСообщение исчезнет у всех участников."_s));
    QVERIFY(pressDialogButton(question, u"Отмена"_s));
    // The signal marks the end of an attempt, whatever came of it: the count goes to 1 on
    // cancelling, 2 on the refusal and 3 on success.
    QTRY_COMPARE(settled.size(), 1);
    QVERIFY(env.server.requestsTo(u"/chats/message/2/delete"_s).isEmpty());

    env.server.on("POST", u"/chats/message/2/delete"_s, refusal(u"denied"_s));
    QVERIFY(choose(p, target.id, u"delete"_s));
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(pressDialogButton(question, u"Удалить"_s));
    QTRY_COMPARE(settled.size(), 2);
    QCOMPARE(shownToast(p), u"Не удалось удалить сообщение"_s);
    // A refused deletion changed nothing, so the callback must not have run.
    QCOMPARE(changes, 0);

    env.server.on("POST", u"/chats/message/2/delete"_s, okAnswer());
    // Shortened before the deletion is confirmed, because the pane reads the chat again after a
    // deletion that went through.
    serve(content(many(2)));
    QVERIFY(choose(p, target.id, u"delete"_s));
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(pressDialogButton(question, u"Удалить"_s));
    QTRY_COMPARE(settled.size(), 3);
    // The refused attempt is in the log too, so the last request is the one that succeeded. It
    // must name the user who deletes.
    QCOMPARE(env.server.requestsTo(u"/chats/message/2/delete"_s).last().json().value(u"actorEmail"_s), kMe);
    QCOMPARE(PaneSeam::content(*p)->messages.size(), 2);
    QCOMPARE(changes, 1);
}

// The server removes the message and the connection drops before its answer: the chat read again lacks it,
// and the deletion is said done, sent once.
void TestChatPane::deleteDroppedAfterRemoved()
{
    // Messages 1 and 3 are left. The new conversation has to be in place before the answer is cut,
    // so that the read which follows finds message 2 gone.
    env.server.on("POST", u"/chats/message/2/delete"_s, [this](const Request &) {
        serve(content(QJsonArray{many(3).at(0), many(3).at(2)}));
        return Answer::cutShort({});
    });
    ChatPane *p = shown(true);
    QSignalSpy settled(p, &ChatPane::settled);
    QVERIFY(choose(p, 2, u"delete"_s));
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(pressDialogButton(question, u"Удалить"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), TestTime::ceilingMs());
    QCOMPARE(shownToast(p), QString::fromUtf8(Api::kActionDone));
    QCOMPARE(env.server.requestsTo(u"/chats/message/2/delete"_s).size(), 1);
    QTRY_COMPARE(PaneSeam::content(*p)->messages.size(), 2);
    // The change is reported just as after an answered deletion.
    QCOMPARE(changes, 1);
}

void TestChatPane::pasteItem()
{
    ChatPane *p = shown();
    const MsgrMessage target = PaneSeam::content(*p)->messages.at(0);
    // The clipboard outlives a single test, so whatever an earlier one left there is cleared
    // first.
    QGuiApplication::clipboard()->clear();
    QVERIFY(choose(p, target.id, u"paste"_s));
    QCOMPARE(shownToast(p), u"Буфер обмена пуст"_s);
    PaneSeam::input(*p)->setPlainText(u"ab"_s);
    QGuiApplication::clipboard()->setText(u"XY"_s);
    QVERIFY(choose(p, target.id, u"paste"_s));
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), u"abXY"_s);
    // The pasted text lands behind the two letters already typed and the cursor ends after it, at
    // 2 + 2 = 4.
    QCOMPARE(PaneSeam::input(*p)->textCursor().position(), 4);
}

void TestChatPane::copySelection()
{
    // 61,500 ms is 61.5 s, rounded up to 62 s, and so expected as 1:02.
    const QJsonObject voice{{u"fileId"_s, 4}, {u"voiceMs"_s, 61'500}};
    const QJsonObject nameless{{u"fileId"_s, 5}};
    serve(content(
        QJsonArray{message(1, u"ivan@x"_s, u"Привет"_s, at(3)), message(2, kMe, QString(), at(3), voice),
                   message(3, kMe, QString(), at(3), nameless), message(4, kMe, u"мимо"_s, at(3))}));
    ChatPane *p = shown();
    QVERIFY(choose(p, PaneSeam::content(*p)->messages.at(2).id, u"select"_s));
    QVERIFY(PaneSeam::selecting(*p));
    QCOMPARE(PaneSeam::selectionText(*p), u"Отмечено: 1"_s);
    // The messages are marked in the order 3, 2, 1, while the copied text follows the order of the
    // conversation.
    tap(rowOf(p, 2));
    tap(rowOf(p, 1));
    QCOMPARE(PaneSeam::selectionText(*p), u"Отмечено: 3"_s);
    press(p, u"copySelected"_s);
    // The file without a name gives no line, and message 4 was not marked. A sender is written as
    // the part of the address before the @, ivan for ivan@x.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"ivan: Привет\nadmin: [голосовое 1:02]"_s);
    // The toast counts the three marked messages, not the two copied lines.
    QCOMPARE(shownToast(p), u"Скопировано сообщений: 3"_s);
    QVERIFY(!PaneSeam::selecting(*p));
    QVERIFY(PaneSeam::selected(*p).isEmpty());
}

void TestChatPane::deselectingLastEndsSelection()
{
    ChatPane *p = shown();
    QVERIFY(choose(p, PaneSeam::content(*p)->messages.at(0).id, u"select"_s));
    QVERIFY(PaneSeam::selecting(*p));
    // A second tap takes the mark off again, and with no mark left the selection mode ends by
    // itself.
    tap(rowOf(p, PaneSeam::content(*p)->messages.at(0).id));
    QVERIFY(!PaneSeam::selecting(*p));
}

void TestChatPane::listKeepsItsPlace_data()
{
    QTest::addColumn<QString>("act");
    QTest::addColumn<bool>("atEnd");
    QTest::newRow("«Выделить» on the last message") << u"select"_s << true;
    QTest::newRow("«Выделить» halfway up") << u"select"_s << false;
    QTest::newRow("back from «О группе» at the end") << u"group"_s << true;
    QTest::newRow("back from «О группе» halfway up") << u"group"_s << false;
}

// The list stays where the reader left it: at the end with the last message in view, or elsewhere with the
// same message at the top of the view.
void TestChatPane::listKeepsItsPlace()
{
    QFETCH(QString, act);
    QFETCH(bool, atEnd);
    QJsonArray members{member(kMe, u"Я"_s), member(u"ivan@x"_s, u"Иван"_s)};
    // Messages of three lines, far taller than a row not yet built is taken to be.
    QJsonArray messages;
    for (int i = 1; i <= 60; ++i)
        messages.append(message(i, i % 2 ? kMe : u"ivan@x"_s, u"Сообщение %1 "_s.arg(i).repeated(12),
                                at(3) + i * 60'000));
    serve(content(messages, u"group"_s, members, u"Производство"_s));
    env.server.on(
        "GET", u"/chats/5/info"_s,
        Answer::json(QJsonObject{{u"ok"_s, true}, {u"title"_s, u"Производство"_s}, {u"members"_s, members}}));
    // The pane sits in a Navigator here and not in the fixture's member, because a click on the
    // header puts the group screen on top of it.
    Navigator navigator;
    auto *p = new ChatPane(
        5, kMe, [] {}, false, 0);
    QSignalSpy loaded(p, &ChatPane::loaded);
    navigator.push(p);
    // A fixed size, far too small for sixty messages of three lines, so there is a halfway place
    // to stop at.
    navigator.resize(700, 500);
    navigator.show();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    MessageListView *list = PaneSeam::list(*p);
    QTRY_VERIFY(list->endPosition() > 0 && list->position() == list->endPosition());
    if (!atEnd)
        list->jumpTo(list->endPosition() / 2);
    // The message at the top of the view and where its row stands.
    const auto topOfView = [p] {
        // Goes from the oldest message on. A row not built gives null and a row scrolled off has
        // its bottom edge above 0, so the first one to pass is the row at the upper edge of the
        // view.
        for (const MsgrMessage &m : PaneSeam::content(*p)->messages)
            if (QWidget *row = rowOf(p, m.id); row && row->isVisible() && row->geometry().bottom() >= 0)
                return std::pair(m.id, row->y());
        // Id 0 stands for no row found. The check after the first call makes sure that the test
        // does not start from it.
        return std::pair(qint64(0), 0);
    };
    const auto top = topOfView();
    QVERIFY(top.first > 0);

    if (act == u"select") {
        // The message whose menu is opened is one in view: the last at the end, the top one
        // halfway.
        QVERIFY(choose(p, atEnd ? 60 : top.first, u"select"_s));
        QVERIFY(PaneSeam::selecting(*p));
    } else {
        QTest::mouseClick(p->findChild<QLabel *>(u"headerTitle"_s), Qt::LeftButton);
        GroupInfoScreen *info = nullptr;
        QTRY_VERIFY((info = qobject_cast<GroupInfoScreen *>(navigator.top())));
        // Goes back after the group's details have arrived, so the return is from a filled screen.
        QTRY_VERIFY(info->info());
        info->findChild<QToolButton *>(u"back"_s)->click();
        QTRY_COMPARE(navigator.top(), p);
    }
    // At the end the last row must fit wholly inside the view. Halfway the id and the row's y are
    // compared as a pair, so the same message shifted by one pixel fails too.
    if (atEnd)
        QTRY_VERIFY(rowOf(p, 60) && rowOf(p, 60)->isVisible() &&
                    rowOf(p, 60)->geometry().bottom() < list->viewport()->height() &&
                    list->position() == list->endPosition());
    else
        QTRY_COMPARE(topOfView(), top);
}

void TestChatPane::jumpHighlightsAndFades()
{
    const QJsonObject quote{{u"replyTo"_s, 1}, {u"replyAuthor"_s, u"Иван"_s}, {u"replyText"_s, u"a"_s}};
    serve(content(QJsonArray{message(1, u"ivan@x"_s, u"a"_s, at(3)), message(2, kMe, u"b"_s, at(3)),
                             message(3, kMe, u"c"_s, at(3), quote)}));
    ChatPane *p = shown();
    tap(rowOf(p, 3)->findChild<QWidget *>(u"quote"_s));
    // The highlight is set within the tap and holds the id of the quoted message; 0 means none,
    // and it gets back to that by itself.
    QCOMPARE(PaneSeam::highlighted(*p), 1);
    QTRY_COMPARE(PaneSeam::highlighted(*p), 0);
}

void TestChatPane::longListBuildsOnlyWhatIsSeen()
{
    QJsonArray messages = many(10'000);
    // QJsonArray hands out copies, so the changed message has to be put back with replace.
    QJsonObject last = messages.last().toObject();
    // Ids begin at 1 and rows at 0, so message 5 is row 4, the row looked for after the jump.
    last.insert(u"replyTo"_s, 5);
    last.insert(u"replyAuthor"_s, u"Иван"_s);
    last.insert(u"replyText"_s, u"Сообщение 4"_s);
    messages.replace(messages.size() - 1, last);
    serve(content(messages));
    ChatPane *p = shown();
    QTRY_COMPARE(PaneSeam::list(*p)->position(), PaneSeam::list(*p)->endPosition());
    // Fewer than 60 widgets for 10,000 rows: the cost of a long chat must follow the height of the
    // view, not the number of messages.
    QVERIFY(MessageListView::TestSeam::builtCount(*PaneSeam::list(*p)) < 60);
    QTRY_VERIFY(PaneSeam::list(*p)->rowWidget(9'999));

    // A quote far above: a jump to the estimated place, then to the message itself.
    tap(PaneSeam::list(*p)->rowWidget(9'999)->findChild<QWidget *>(u"quote"_s));
    QTRY_VERIFY(PaneSeam::list(*p)->rowWidget(4));
    // Counted again after the jump: rows left behind at the far end must not pile up.
    QVERIFY(MessageListView::TestSeam::builtCount(*PaneSeam::list(*p)) < 60);

    // An unchanged reload keeps the widgets it has.
    QPointer<QWidget> kept = PaneSeam::list(*p)->rowWidget(4);
    QSignalSpy loaded(p, &ChatPane::loaded);
    Realtime::chatsRev.bump();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QVERIFY(kept);
    QCOMPARE(PaneSeam::list(*p)->rowWidget(4), kept.data());
    // The jump's highlight fades before the test ends: its pending wait would outlive the process.
    QTRY_COMPARE(PaneSeam::highlighted(*p), 0);
}

void TestChatPane::reloadUnderTheDropNote()
{
    serve(content(many(60)));
    ChatPane *p = shown();
    MessageListView *list = PaneSeam::list(*p);
    QTRY_VERIFY(list->endPosition() > 0 && list->position() == list->endPosition());
    QWidget *area = p->findChild<QWidget *>(u"messageArea"_s);
    // The drag event keeps a pointer to this data, so it is declared before the event and outlives
    // it.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(u"/tmp/report.pdf"_s)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // Handed straight to the area, with no real drag under way.
    QCoreApplication::sendEvent(area, &enter);
    QCOMPARE(PaneSeam::areaText(*p), u"Отпустите — файл прикрепится к сообщению"_s);

    // Someone deletes most of the conversation while a file is held over it.
    serve(content(many(2)));
    QSignalSpy loaded(p, &ChatPane::loaded);
    Realtime::chatsRev.bump();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    // The reload takes effect beneath the note, from 60 rows to 2. A list that still counted 60
    // would ask for messages that are gone.
    QCOMPARE(list->rowCount(), 2);
    // A layout under the note (a row that grew, a jump) builds rows from the messages there are.
    list->jumpTo(0);
    QVERIFY(list->rowWidget(0));

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(area, &leave);
    // Once the file has left, the note goes and the list is there with the two messages, with no
    // further read.
    QCOMPARE(PaneSeam::areaText(*p), QString());
    QCOMPARE(list->rowCount(), 2);
}

// Makes a main with a QApplication, which widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestChatPane)
#include "tst_chat_pane.moc"

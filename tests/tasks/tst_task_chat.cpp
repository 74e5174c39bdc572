/*
 * Drives the chat panel of a task card against a local HTTP server and checks what it shows, what
 * it puts on the clipboard and what it sends. Tests that need the panel call open(), then act by
 * keys, clicks or the test seam, and compare composer text, toasts and the server's request log.
 * init() signs in the buyer, clears that log and lets chat posts succeed, so a test that needs a
 * refusal must install its answer after init(). menuEntries() and copiedText() call plain
 * functions and open no screen.
 */
#include "core/session/app_session.h"
#include "core/ui/theme.h"
#include "shared/chat/emoji_button_seam.h"
#include "shared/chat/emoji_picker.h"
#include "support/click_button.h"
#include "support/right_click.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/typing.h"
#include "task_chat_seam.h"
#include "task_detail_fixture.h"
#include "tasks/task_chat.h"
#include "tasks/task_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Seam = TaskChat::TestSeam;

namespace {

constexpr qint64 kId = 7;
// Ends in the same number as kId; the two must change together, or requests go to a path the tests
// do not look at.
const auto kTaskPath = u"/desk/task/7"_s;

ChatMsg msg(qint64 id, const QString &email, const QString &text, qint64 fileId = 0)
{
    ChatMsg message;
    message.id = id;
    message.authorEmail = email;
    message.text = text;
    message.fileId = fileId;
    return message;
}

// Keeps the order of the entries, so a comparison checks the menu order as well as its contents.
QStringList values(const QList<ChatMenuEntry> &entries)
{
    QStringList list;
    for (const ChatMenuEntry &entry : entries)
        list << entry.value;
    return list;
}

// The bubble that shows the message with that text.
QWidget *bubbleWith(const TaskChat *chat, const QString &text)
{
    // The text must match exactly. The null result lets a caller poll with QTRY_VERIFY until a
    // reload has brought the bubble.
    for (QWidget *bubble : chat->findChildren<QWidget *>(u"bubble"_s)) {
        if (auto *shown = bubble->findChild<QLabel *>(u"text"_s); shown && shown->text() == text)
            return bubble;
    }
    return nullptr;
}

} // namespace

// Needed to pass a ChatMsg through addColumn() and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ChatMsg)

class TestTaskChat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void menuEntries_data();
    void menuEntries();
    void copiedText();
    void sendsOnEnter();
    void shiftEnterBreaksTheLine();
    void sendFailureKeepsInputAndReply();
    void lostAnswerOfAStoredTextIsNotPutBack();
    void failedTextComesBackApartFromTypedSince();
    void replySendsTheQuotedId();
    void editSavedOrRefused();
    void editUnchangedRestoresTheDraft();
    void editTakesTheFocus();
    void deleteAsksNothing();
    void copySelection();
    void emojiAtTheCursor();
    void pasteFromMenu();
    void reloadReusesBubbles();

private:
    // Returns null if the first load failed, so callers check the pointer before using it. It must
    // not be used after cleanup(), which destroys the screen.
    TaskChat *open(QJsonObject answer = TaskFixture::detail(kId));

    // Declared before the screen: members are destroyed in reverse order, so the screen goes while
    // the server still exists.
    TestEnv env{2s};
    std::unique_ptr<TaskScreen> screen;
};

void TestTaskChat::initTestCase()
{
    Theme::apply(*qApp);
    TaskFixture::serveCardSides(env.server, kId);
}

void TestTaskChat::init()
{
    // The reset comes first, as the e-mail set on the next line has to survive it.
    AppSession::reset();
    AppSession::email = TaskFixture::kBuyer;
    env.server.clearRequests();
    // Installed again for each test, because several tests replace this answer with a refusal or a
    // dropped connection.
    env.server.on("POST", kTaskPath + u"/chat"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
}

// Qt Test calls this even when a test left early on a failed check, so no screen is carried into
// the next test.
void TestTaskChat::cleanup()
{
    screen.reset();
}

TaskChat *TestTaskChat::open(QJsonObject answer)
{
    screen = TaskFixture::openCard(env.server, kId, answer, {.canDeleteMessages = true});
    // A first load that failed (a time-out on a busy machine) leaves no task: the tests fail instead of
    // reading one.
    return screen && screen->detail() ? screen->chat() : nullptr;
}

void TestTaskChat::menuEntries_data()
{
    QTest::addColumn<ChatMsg>("message");
    QTest::addColumn<bool>("canDelete");
    QTest::addColumn<QStringList>("entries");
    const auto me = u"buyer@quilmo.local"_s;
    QTest::newRow("someone's text") << msg(1, u"master@quilmo.local"_s, u"Привет"_s) << false
                                    << QStringList{u"copy"_s, u"select"_s, u"reply"_s, u"paste"_s};
    QTest::newRow("own text, e-mail in another case")
        << msg(1, u"Buyer@Quilmo.local"_s, u"Привет"_s) << true
        << QStringList{u"copy"_s, u"select"_s, u"reply"_s, u"edit"_s, u"paste"_s, u"delete"_s};
    QTest::newRow("own file without text")
        << msg(1, me, u""_s, 5) << true << QStringList{u"select"_s, u"paste"_s, u"delete"_s};
    // Addresses are not trimmed before the comparison: one leading blank makes the message someone
    // else's, and edit is gone.
    QTest::newRow("own e-mail with a blank is not own")
        << msg(1, u" buyer@quilmo.local"_s, u"x"_s) << false
        << QStringList{u"copy"_s, u"select"_s, u"reply"_s, u"paste"_s};
}

void TestTaskChat::menuEntries()
{
    QFETCH(ChatMsg, message);
    QFETCH(bool, canDelete);
    QFETCH(QStringList, entries);
    QCOMPARE(values(chatMenuEntries(message, u"buyer@quilmo.local"_s, canDelete)), entries);
}

void TestTaskChat::copiedText()
{
    ChatMsg late = msg(1, u"a@x"_s, u"второе"_s);
    late.createdAt = 200;
    late.authorName = u"Анна"_s;
    ChatMsg early = msg(2, u"b@x"_s, u""_s, 9);
    early.createdAt = 100;
    early.fileName = u"счёт.pdf"_s;
    ChatMsg skipped = msg(3, u"c@x"_s, u"нет"_s);
    int count = 0;
    // The messages go in as 200, 100 and come out by time, 100 first. Message 2 has neither author
    // name nor text, so its e-mail and file name stand in. Id 99 matches nothing and message 3 was
    // not asked for, which makes the count 2 and not 3.
    QCOMPARE(copiedMessagesText({late, early, skipped}, {1, 2, 99}, &count),
             u"b@x: счёт.pdf\nАнна: второе"_s);
    QCOMPARE(count, 2);
    // With no match the count is written too: it drops from the 2 left by the call above to 0.
    QCOMPARE(copiedMessagesText({late}, {42}, &count), QString());
    QCOMPARE(count, 0);
}

void TestTaskChat::sendsOnEnter()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    chat->input()->setFocus();
    typeText(chat->input(), u"  Счёт запрошен  "_s);
    QTest::keyClick(chat->input(), Qt::Key_Return);
    // Return starts the send and comes back at once, so the request has to be waited for.
    QTRY_COMPARE(env.server.requestsTo(kTaskPath + u"/chat"_s).size(), 1);
    // The whole body is compared: the blanks around the text are trimmed, and replyTo is the
    // string "0" when nothing is quoted.
    QCOMPARE(env.server.lastRequest(kTaskPath + u"/chat"_s)->json(),
             (QJsonObject{{u"actorEmail"_s, TaskFixture::kBuyer},
                          {u"text"_s, u"Счёт запрошен"_s},
                          {u"replyTo"_s, u"0"_s}}));
    QTRY_COMPARE(env.server.requestsTo(kTaskPath).size(), 1); // the reload
    QCOMPARE(chat->input()->toPlainText(), QString());
    QVERIFY(!screen->isBusy());
}

void TestTaskChat::shiftEnterBreaksTheLine()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    typeText(chat->input(), u"раз"_s);
    QTest::keyClick(chat->input(), Qt::Key_Return, Qt::ShiftModifier);
    typeText(chat->input(), u"два"_s);
    QCOMPARE(chat->input()->toPlainText(), u"раз\nдва"_s);
    QVERIFY(env.server.requestsTo(kTaskPath + u"/chat"_s).isEmpty());
    // An empty text sends nothing.
    chat->input()->clear();
    QTest::keyClick(chat->input(), Qt::Key_Return);
    QVERIFY(env.server.requestsTo(kTaskPath + u"/chat"_s).isEmpty());
}

void TestTaskChat::sendFailureKeepsInputAndReply()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    // Replaces the success installed by init(). The request itself goes through; the refusal is in
    // the body.
    env.server.on("POST", kTaskPath + u"/chat"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    const ChatMsg target = screen->detail()->chat.first();
    await(Seam::choose(*chat, u"reply"_s, target));
    chat->input()->setPlainText(u"ответ"_s);
    // Waits for the whole send, so the checks below need no polling.
    await(Seam::sendChat(*chat));
    QCOMPARE(shownToast(screen.get()), u"Сообщение не отправлено"_s);
    QCOMPARE(chat->input()->toPlainText(), u"ответ"_s);
    QCOMPARE(Seam::replyTo(*chat)->id, target.id);
    // A refused send does not reload the card. The first load from open() is not in the log at
    // this point.
    QVERIFY(env.server.requestsTo(kTaskPath).isEmpty());
}

// The server stores the text and the connection drops before its answer: the discussion is read again,
// shows the text, and the composer is left empty instead of offering it a second time.
void TestTaskChat::lostAnswerOfAStoredTextIsNotPutBack()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    // Shared by both handlers and held by value, because they stay installed in the server after
    // this function has returned; a reference to a local would dangle.
    auto stored = std::make_shared<bool>(false);
    env.server.on("POST", kTaskPath + u"/chat"_s, [stored](const LocalServer::Request &) {
        *stored = true;
        return Answer::cutShort({});
    });
    // Installed after open(), so the first load showed the plain fixture. From here on each read
    // includes the new message once the post has set the flag.
    env.server.on("GET", kTaskPath, [stored](const LocalServer::Request &) {
        QJsonObject answer = TaskFixture::detail(kId);
        QJsonArray messages = answer.value(u"chat"_s).toArray();
        if (*stored)
            messages.append(TaskFixture::message(9, TaskFixture::kBuyer, u"Олег"_s, u"Счёт запрошен"_s,
                                                 QDateTime::currentMSecsSinceEpoch()));
        answer.insert(u"chat"_s, messages);
        return Answer::json(answer);
    });
    chat->input()->setFocus();
    typeText(chat->input(), u"Счёт запрошен"_s);
    QTest::keyClick(chat->input(), Qt::Key_Return);
    QTRY_VERIFY(bubbleWith(chat, u"Счёт запрошен"_s));
    QTRY_VERIFY(!screen->isBusy());
    QCOMPARE(chat->input()->toPlainText(), QString());
    QVERIFY(shownToast(screen.get()) != u"Сообщение не отправлено"_s);
    // A second Return on the empty composer must send nothing. Waiting until no request is under
    // way gives a stray post time to be counted before the log is read.
    QTest::keyClick(chat->input(), Qt::Key_Return);
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(env.server.requestsTo(kTaskPath + u"/chat"_s).size(), 1);
}

// The field is free while a text goes out; a text that did not go comes back on a line of its own before
// what was typed meanwhile, not glued to it, and that typing stays.
void TestTaskChat::failedTextComesBackApartFromTypedSince()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    // The answer is held under the name "send" until release(), which leaves time to type while
    // the request is out.
    env.server.on("POST", kTaskPath + u"/chat"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}}).held(u"send"_s));
    chat->input()->setFocus();
    typeText(chat->input(), u"не дойдёт"_s);
    QTest::keyClick(chat->input(), Qt::Key_Return);
    // The post must have reached the server before release(), which is expected to free exactly
    // one held answer.
    QTRY_COMPARE(env.server.requestsTo(kTaskPath + u"/chat"_s).size(), 1);
    QCOMPARE(chat->input()->toPlainText(), QString());
    typeText(chat->input(), u"потом"_s);
    QCOMPARE(env.server.release(u"send"_s), 1);
    QTRY_COMPARE(shownToast(screen.get()), u"Сообщение не отправлено"_s);
    QCOMPARE(chat->input()->toPlainText(), u"не дойдёт\nпотом"_s);
    // Typing goes on where it was.
    typeText(chat->input(), u"!"_s);
    // The cursor stood after the later text when the failed one was put in front, and it moved
    // along with that text, so the next character lands at the very end.
    QCOMPARE(chat->input()->toPlainText(), u"не дойдёт\nпотом!"_s);
}

void TestTaskChat::replySendsTheQuotedId()
{
    QJsonObject answer = TaskFixture::detail(kId);
    QJsonArray messages = answer.value(u"chat"_s).toArray();
    // The empty argument is the author's name. The caption then says "сообщение" in its place, not
    // the e-mail, unlike the copied text in copiedText().
    messages.append(TaskFixture::message(3, u"x@quilmo.local"_s, u""_s, u"без имени"_s, 5));
    answer.insert(u"chat"_s, messages);
    TaskChat *chat = open(answer);
    QVERIFY(chat);
    // The fixture holds two messages, so the appended one is at index 2.
    await(Seam::choose(*chat, u"reply"_s, screen->detail()->chat.at(2)));
    const auto *caption = chat->findChild<QWidget *>(u"chatReplyBar"_s)->findChild<QLabel *>(u"caption"_s);
    QCOMPARE(caption->text(), u"Ответ: сообщение"_s);
    chat->input()->setPlainText(u"да"_s);
    await(Seam::sendChat(*chat));
    QCOMPARE(env.server.lastRequest(kTaskPath + u"/chat"_s)->json().value(u"replyTo"_s), QJsonValue(u"3"_s));
    // A successful send drops the reply target; sendFailureKeepsInputAndReply() checks that a
    // refused one keeps it.
    QVERIFY(!Seam::replyTo(*chat));
}

void TestTaskChat::editSavedOrRefused()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    // Taken as a copy, so it does not depend on the detail staying the same through later reloads.
    const ChatMsg own = screen->detail()->chat.at(1);
    chat->input()->setPlainText(u"черновик"_s);
    await(Seam::choose(*chat, u"reply"_s, screen->detail()->chat.at(0)));
    await(Seam::choose(*chat, u"edit"_s, own));
    QVERIFY(!Seam::replyTo(*chat)); // editing clears the reply target
    QCOMPARE(chat->input()->toPlainText(), u"Принято"_s);
    QVERIFY(chat->findChild<QWidget *>(u"chatEditBar"_s));

    const auto editPath = kTaskPath + u"/chat/2/edit"_s;
    // The not_mine code has a toast text of its own. After the refusal the edit stays open with
    // the typed text, ready for another try.
    env.server.on("POST", editPath, Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not_mine"_s}}));
    chat->input()->setPlainText(u"Принято, жду счёт"_s);
    await(Seam::sendChat(*chat));
    QCOMPARE(shownToast(screen.get()), u"Править можно только свои сообщения."_s);
    QCOMPARE(chat->input()->toPlainText(), u"Принято, жду счёт"_s);
    QVERIFY(Seam::editMsg(*chat));

    // Blanks alone count as empty and are refused before any request: the log still holds the one
    // post from the attempt above.
    chat->input()->setPlainText(u"   "_s);
    await(Seam::sendChat(*chat));
    QCOMPARE(shownToast(screen.get()), u"Пустое сообщение сохранить нельзя. Его можно только удалить."_s);
    QCOMPARE(env.server.requestsTo(editPath).size(), 1);

    env.server.on("POST", editPath, Answer::json(QJsonObject{{u"ok"_s, true}}));
    chat->input()->setPlainText(u"Принято, жду счёт"_s);
    await(Seam::sendChat(*chat));
    QCOMPARE(env.server.lastRequest(editPath)->json(),
             (QJsonObject{{u"actorEmail"_s, TaskFixture::kBuyer}, {u"text"_s, u"Принято, жду счёт"_s}}));
    QVERIFY(!Seam::editMsg(*chat));
    QCOMPARE(chat->input()->toPlainText(), QString()); // the draft is not restored after a save
    // Three attempts, one reload: the refusal and the blank text did not read the card again.
    QCOMPARE(env.server.requestsTo(kTaskPath).size(), 1);
}

void TestTaskChat::editUnchangedRestoresTheDraft()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    chat->input()->setPlainText(u"черновик"_s);
    await(Seam::choose(*chat, u"edit"_s, screen->detail()->chat.at(1)));
    // Trimmed, this equals the stored "Принято", so nothing is posted, the edit closes and the
    // draft comes back. After a real save the composer is left empty instead.
    chat->input()->setPlainText(u"  Принято "_s);
    await(Seam::sendChat(*chat));
    QVERIFY(!Seam::editMsg(*chat));
    QCOMPARE(chat->input()->toPlainText(), u"черновик"_s);
    QVERIFY(env.server.requestsTo(kTaskPath + u"/chat/2/edit"_s).isEmpty());
}

// «Изменить» chosen in the message menu: what is typed next goes into the edit.
void TestTaskChat::editTakesTheFocus()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    // A widget has keyboard focus only in an active window, so hasFocus() below would stay false
    // without this.
    QApplication::setActiveWindow(chat->window());
    QVERIFY(QTest::qWaitForWindowActive(chat->window()));
    // Takes the focus away first, so that finding it in the field later proves the edit put it
    // there.
    chat->input()->clearFocus();
    QWidget *own = bubbleWith(chat, u"Принято"_s);
    QVERIFY(own);
    QMenu *menu = rightClickMenu(own);
    QVERIFY(menu);
    QAction *edit = nullptr;
    for (QAction *action : menu->actions())
        if (action->data().toString() == u"edit")
            edit = action;
    QVERIFY(edit);
    // A real click on the menu, not the seam, so the menu closes and gives up the focus as it does
    // for a user.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(edit).center());
    QTRY_VERIFY(Seam::editMsg(*chat));
    QTRY_VERIFY(chat->input()->hasFocus());
    // Sent to whichever widget has the focus, not to the field directly; a wrong focus would show
    // as a missing "!".
    QTest::keyClicks(QApplication::focusWidget(), u"!"_s);
    QCOMPARE(chat->input()->toPlainText(), u"Принято!"_s);
}

void TestTaskChat::deleteAsksNothing()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    const auto deletePath = kTaskPath + u"/chat/1/delete"_s;
    env.server.on("POST", deletePath, Answer::json(QJsonObject{{u"ok"_s, false}}));
    // The call runs to its end with nothing to confirm in between, and the post is already
    // answered when the toast is checked.
    await(Seam::choose(*chat, u"delete"_s, screen->detail()->chat.at(0)));
    QCOMPARE(shownToast(screen.get()), u"Не удалось удалить сообщение"_s);
    env.server.on("POST", deletePath, Answer::json(QJsonObject{{u"ok"_s, true}}));
    await(Seam::choose(*chat, u"delete"_s, screen->detail()->chat.at(0)));
    QCOMPARE(env.server.requestsTo(deletePath).size(), 2);
    QCOMPARE(env.server.lastRequest(deletePath)->json(),
             (QJsonObject{{u"actorEmail"_s, TaskFixture::kBuyer}}));
    // Two posts but one reload: the failed delete did not read the card again.
    QCOMPARE(env.server.requestsTo(kTaskPath).size(), 1);
}

void TestTaskChat::copySelection()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    const QList<ChatMsg> messages = screen->detail()->chat;
    // Choosing select on a message opens the mode with that message already picked, hence the
    // caption of 1.
    await(Seam::choose(*chat, u"select"_s, messages.at(1)));
    QVERIFY(Seam::selectMode(*chat));
    // Not used after the caption check, because a change of the selection builds the bar anew.
    auto *bar = chat->findChild<QWidget *>(u"chatSelectBar"_s);
    QCOMPARE(bar->findChild<QLabel *>(u"caption"_s)->text(), u"Выбрано сообщений: 1"_s);
    // A click on the other bubble adds it.
    QList<QWidget *> bubbles = chat->findChildren<QWidget *>(u"bubble"_s);
    QCOMPARE(bubbles.size(), 2);
    QTest::mouseClick(bubbles.at(0), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(Seam::selectedIds(*chat), (QSet<qint64>{1, 2}));
    QTRY_VERIFY(shownButton(chat, u"copy"_s)); // on the bar built anew for two
    QVERIFY(clickButton(chat, u"copy"_s));
    // The lines follow the discussion, not the order of picking: message 2 was selected first but
    // comes second.
    QCOMPARE(QApplication::clipboard()->text(), u"Пётр Мастеров: Прошу закупить\nИрина Закупова: Принято"_s);
    QCOMPARE(shownToast(screen.get()), u"Скопировано сообщений: 2"_s);
    QVERIFY(!Seam::selectMode(*chat));
    QVERIFY(Seam::selectedIds(*chat).isEmpty());
}

void TestTaskChat::emojiAtTheCursor()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    chat->input()->setFocus();
    QTest::keyClicks(chat->input(), u"ab"_s);
    QTextCursor cursor = chat->input()->textCursor();
    // Puts the cursor between "a" and "b", which tells an insertion at the cursor from one at the
    // end.
    cursor.setPosition(1);
    chat->input()->setTextCursor(cursor);
    auto *emoji = chat->findChild<EmojiButton *>(u"emojiButton"_s);
    QVERIFY(emoji);
    QToolButton *grin = nullptr;
    for (QToolButton *cell : EmojiButton::TestSeam::popupContent(*emoji)->findChildren<QToolButton *>()) {
        if (cell->text() == u"😀")
            grin = cell;
    }
    QVERIFY(grin);
    grin->click();
    QCOMPARE(chat->input()->toPlainText(), u"a😀b"_s);
    QCOMPARE(chat->input()->textCursor().position(), 3); // after both UTF-16 units of the emoji
}

void TestTaskChat::pasteFromMenu()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    // The clipboard outlives a single test, and copySelection() leaves text on it.
    QApplication::clipboard()->clear();
    await(Seam::choose(*chat, u"paste"_s, screen->detail()->chat.at(0)));
    QCOMPARE(shownToast(screen.get()), u"Буфер обмена пуст"_s);
    QApplication::clipboard()->setText(u"из буфера"_s);
    chat->input()->setPlainText(u"X"_s);
    // setPlainText() puts the cursor at the start; without this move the pasted text would land
    // before the "X".
    chat->input()->moveCursor(QTextCursor::End);
    await(Seam::choose(*chat, u"paste"_s, screen->detail()->chat.at(0)));
    QCOMPARE(chat->input()->toPlainText(), u"Xиз буфера"_s);
}

void TestTaskChat::reloadReusesBubbles()
{
    TaskChat *chat = open();
    QVERIFY(chat);
    // A running total of bubbles created, not the number on show. A reload with the same messages
    // must leave it at 2.
    QCOMPARE(Seam::bubblesBuilt(*chat), 2);
    await(screen->load());
    QCOMPARE(Seam::bubblesBuilt(*chat), 2);
    QJsonObject answer = TaskFixture::detail(kId);
    QJsonArray messages = answer.value(u"chat"_s).toArray();
    QJsonObject edited = messages.at(1).toObject();
    edited.insert(u"text"_s, u"Принято!"_s);
    edited.insert(u"editedAt"_s, 99);
    // Qt's JSON values are copies, so the changed message has to go back into the array and the
    // array back into the answer.
    messages.replace(1, edited);
    answer.insert(u"chat"_s, messages);
    env.server.on("GET", kTaskPath, Answer::json(answer));
    await(screen->load());
    // 2 + 1: the edited message got a new bubble and the unchanged one kept its own. Two on show
    // means the old bubble of the edited message is gone.
    QCOMPARE(Seam::bubblesBuilt(*chat), 3);
    QCOMPARE(chat->findChildren<QWidget *>(u"bubble"_s).size(), 2);
}

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestTaskChat)
#include "tst_task_chat.moc"

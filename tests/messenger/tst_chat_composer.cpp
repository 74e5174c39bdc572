/*
 * Drives a chat pane's composer against a local HTTP server and checks what goes out, what the
 * pane then shows and what stays in the input field. Before a test runs, the server gets a fresh
 * chat of two messages and default answers; a test may replace these, opens a pane, acts on it
 * through the pane's seam or real key and mouse events, and waits for the result. The server
 * handlers read the shared chat object at request time, so a handler that appends a message to it
 * changes what the pane's next reload returns. Answers that are late, withheld or cut off expose
 * the states between sending and settling.
 */
#include "chat_fixtures.h"
#include "core/realtime/realtime.h"
#include "messenger/chat_pane.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace chatfix;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

class TestChatComposer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sizeText_data();
    void sizeText();
    void blankTextSendsNothing();
    void provisionalMessage();
    void failedSendRestoresText();
    void provisionalIdsDiffer();
    void enterKeys_data();
    void enterKeys();
    void pendingBatchWithFirstFailing();
    void editUnchangedCancels();
    void editTakesTheFocus();
    void replyTakesTheFocusAndEndsTheList();
    void stalledSend_data();
    void stalledSend();
    void editSavedAndRefused();
    void emptyEditRefused();
    void sizeEdge();
    void dropFolderAndMissing();
    void dropOnMessageArea();
    void attachPicked();
    void pasteShortcut();
    void sendingBlocks();
    void droppedAfterStored_data();
    void droppedAfterStored();
    void secondSendWhileOut();

private:
    ChatPane *shown();
    QString file(const QString &name, qint64 size);
    // Picks the entry of the message's menu with a click, as a person does.
    static void clickMenuEntry(ChatPane *pane, qint64 id, const QString &value);

    QJsonObject chat; // before the server, whose handlers read it until it goes
    TestEnv env{800ms};
    // Declared after the environment and so destroyed before it: the pane goes while the server it
    // talks to still exists.
    std::unique_ptr<ChatPane> pane;
    // Counts the calls of the callback given to the pane in shown(). The tests expect 1 after a
    // send, batch or edit that got something through, and 0 after a refusal.
    int changes = 0;
};

// The previous test's pane is destroyed first, then the request log is emptied, so counts and
// lookups by path concern the current test. Registering the three routes again replaces whatever
// answers the last test put there. The edit route gets no default here; the tests that save an
// edit register it themselves.
void TestChatComposer::init()
{
    pane.reset();
    changes = 0;
    env.server.clearRequests();
    chat = content(many(2));
    env.server.on("GET", u"/chats/5/messages"_s, [this](const Request &) { return Answer::json(chat); });
    env.server.on("POST", u"/chats/5/send"_s, okAnswer());
    env.server.on("POST", u"/chats/5/send-file"_s, okAnswer());
}

// Opening a pane replaces the one held in the member, so the returned pointer is borrowed and ends
// with the next call or the next init(). Answers that must affect the first load have to be
// registered before this call.
ChatPane *TestChatComposer::shown()
{
    pane = shownPane([this] { ++changes; });
    return pane.get();
}

// A file of that size in the scratch folder (sparse, so the 25 MB edge costs no disk).
QString TestChatComposer::file(const QString &name, qint64 size)
{
    const QString path = env.dir.filePath(name);
    QFile out(path);
    // QVERIFY leaves its function with a plain return, which does not fit a function returning
    // QString, so the checks sit in a void lambda called on the spot. A failed check marks the
    // test as failed, but the path is still returned to the caller.
    [&] {
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(out.resize(size));
    }();
    return path;
}

void TestChatComposer::sizeText_data()
{
    // 512 is below 1024 and stays in bytes; 1536 / 1024 = 1.5 is shown rounded up to 2; 1,572,864
    // / 1,048,576 = 1.5 keeps its decimal, with a point whatever the language of the unit.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << qint64(512) << u"512 Б"_s;
    QTest::newRow("kilobytes rounded") << qint64(1536) << u"2 КБ"_s;
    QTest::newRow("megabytes, a point") << qint64(1'572'864) << u"1.5 МБ"_s;
}

void TestChatComposer::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator between macro arguments.
    QCOMPARE((PendingFile{u"a"_s, QByteArray(bytes, 'x')}.sizeText()), text);
}

// Spaces and line breaks alone count as nothing to send. The field must keep them exactly as
// typed, so the press neither trims nor clears it.
void TestChatComposer::blankTextSendsNothing()
{
    ChatPane *p = shown();
    PaneSeam::input(*p)->setPlainText(u"  \n \n"_s);
    settle(p, [p] { press(p, u"send"_s); });
    QVERIFY(env.server.requestsTo(u"/chats/5/send"_s).isEmpty());
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), u"  \n \n"_s);
}

void TestChatComposer::provisionalMessage()
{
    ChatPane *p = shown();
    // Copied rather than referenced, because sending adds to the message list this element lives
    // in, and its id is needed again for the request body.
    const MsgrMessage target = PaneSeam::content(*p)->messages.first();
    QVERIFY(choose(p, target.id, u"reply"_s));
    QCOMPARE(PaneSeam::replyTarget(*p)->id, target.id);
    // The delay leaves room to check the provisional state before the answer can settle it.
    env.server.on("POST", u"/chats/5/send"_s, okAnswer().after(100ms));
    PaneSeam::input(*p)->setPlainText(u"  привет \n"_s);
    QSignalSpy settled(p, &ChatPane::settled);
    press(p, u"send"_s);
    // Shown at once, before the server answers, and without a quote.
    QCOMPARE(PaneSeam::content(*p)->messages.size(), 3);
    const MsgrMessage provisional = PaneSeam::content(*p)->messages.last();
    // A negative id marks a message the server has not numbered yet. It shows the trimmed text and
    // has replyTo 0, while the request body further down does carry the id of the message replied
    // to.
    QVERIFY(provisional.id < 0);
    QCOMPARE(provisional.text, u"привет"_s);
    QCOMPARE(provisional.replyTo, 0);
    QVERIFY(PaneSeam::input(*p)->toPlainText().isEmpty());
    QVERIFY(!PaneSeam::replyTarget(*p));
    QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), TestTime::ceilingMs());
    const QJsonObject body = env.server.requestsTo(u"/chats/5/send"_s).last().json();
    QCOMPARE(body.value(u"text"_s).toString(), u"привет"_s);
    QCOMPARE(body.value(u"replyTo"_s).toInteger(), target.id);
    QCOMPARE(changes, 1);
    // The default answer does not add to the chat on the server, which still holds two messages,
    // so the third one here is the pane's own, kept after success.
    QCOMPARE(PaneSeam::content(*p)->messages.size(), 3);
}

// A refusal undoes the send: the provisional message goes, leaving the two loaded ones, and the
// text returns to the field with the cursor behind its fifth and last letter, ready for typing on.
void TestChatComposer::failedSendRestoresText()
{
    ChatPane *p = shown();
    env.server.on("POST", u"/chats/5/send"_s, refusal(u"not_member"_s));
    PaneSeam::input(*p)->setPlainText(u"текст"_s);
    settle(p, [p] { press(p, u"send"_s); });
    QCOMPARE(PaneSeam::content(*p)->messages.size(), 2);
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), u"текст"_s);
    QCOMPARE(PaneSeam::input(*p)->textCursor().position(), 5);
    QCOMPARE(shownToast(p), u"Сообщение не отправлено"_s);
    QCOMPARE(changes, 0);
}

// Two provisional messages are on screen at the same time and must be told apart by id. With equal
// ids, removing the failed one could take the other with it. The count is 2 loaded + 2 provisional
// - 1 failed = 3, and the survivor must be the second text.
void TestChatComposer::provisionalIdsDiffer()
{
    ChatPane *p = shown();
    // The first fails late, the second succeeds: only the first one's message goes.
    int asked = 0;
    env.server.on("POST", u"/chats/5/send"_s, [&asked](const Request &) {
        // The counter goes up per request, so the first one gets a refusal delayed by 150 ms and
        // the next an immediate success. The failure is therefore handled while the later message
        // is already in the list.
        return ++asked == 1 ? refusal(u"x"_s).after(150ms) : okAnswer();
    });
    QSignalSpy settled(p, &ChatPane::settled);
    PaneSeam::input(*p)->setPlainText(u"первое"_s);
    press(p, u"send"_s);
    PaneSeam::input(*p)->setPlainText(u"второе"_s);
    press(p, u"send"_s);
    QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 2, TestTime::ceilingMs());
    QCOMPARE(PaneSeam::content(*p)->messages.size(), 3);
    QCOMPARE(PaneSeam::content(*p)->messages.last().text, u"второе"_s);
}

void TestChatComposer::enterKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("sends");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    // The keypad key arrives as Key_Enter with the keypad modifier, unlike the main Return key,
    // and is expected to break the line just as Shift+Return does.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
}

void TestChatComposer::enterKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, sends);
    ChatPane *p = shown();
    PaneSeam::input(*p)->setFocus();
    PaneSeam::input(*p)->setPlainText(u"ab"_s);
    // setPlainText() leaves the cursor at the start. Without this move the line break would land
    // in front, giving "\nab" instead of the expected "ab\n".
    PaneSeam::input(*p)->moveCursor(QTextCursor::End);
    QTest::keyClick(PaneSeam::input(*p), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (sends) {
        QTRY_COMPARE(env.server.requestsTo(u"/chats/5/send"_s).size(), 1);
        QCOMPARE(PaneSeam::input(*p)->toPlainText(), QString());
    } else {
        QCOMPARE(PaneSeam::input(*p)->toPlainText(), u"ab\n"_s);
        QVERIFY(env.server.requestsTo(u"/chats/5/send"_s).isEmpty());
    }
}

// Two files go out as two requests, both with the trimmed caption and the same reply id. The
// refusal of a.txt must not stop b.txt, and afterwards just the refused file stays pending.
// Because something failed, the caption stays in the field untrimmed and the reply target stays
// set; because something succeeded, the change callback has run once.
void TestChatComposer::pendingBatchWithFirstFailing()
{
    ChatPane *p = shown();
    env.server.on("POST", u"/chats/5/send-file"_s, [](const Request &request) {
        return request.json().value(u"fileName"_s).toString() == u"a.txt"_s ? refusal(u"empty_file"_s)
                                                                            : okAnswer();
    });
    QVERIFY(choose(p, PaneSeam::content(*p)->messages.first().id, u"reply"_s));
    dropFiles(p, {file(u"a.txt"_s, 3), file(u"b.txt"_s, 3)});
    QCOMPARE(PaneSeam::inputHint(*p), u"Подпись к файлу…   (Enter — отправить)"_s);
    PaneSeam::input(*p)->setPlainText(u" подпись "_s);
    settle(p, [p] { press(p, u"send"_s); });
    const QList<Request> sent = env.server.requestsTo(u"/chats/5/send-file"_s);
    QCOMPARE(sent.size(), 2);
    for (const Request &request : sent) {
        QCOMPARE(request.json().value(u"text"_s).toString(), u"подпись"_s);
        QCOMPARE(request.json().value(u"replyTo"_s).toInteger(), 1);
    }
    QCOMPARE(PaneSeam::pending(*p).size(), 1);
    QCOMPARE(PaneSeam::pending(*p).first().name, u"a.txt"_s);
    QCOMPARE(shownToast(p), u"Не отправлен: a.txt"_s);
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), u" подпись "_s);
    QVERIFY(PaneSeam::replyTarget(*p));
    QVERIFY(!PaneSeam::sending(*p));
    QCOMPARE(changes, 1);

    // Now it goes through, without the caption (the input is empty) and without the reply.
    PaneSeam::input(*p)->clear();
    env.server.on("POST", u"/chats/5/send-file"_s, okAnswer());
    settle(p, [p] { press(p, u"send"_s); });
    // toInteger() gives 0 for an absent key as well as for a stored 0, so this holds whether the
    // retry leaves the field out or sends it as zero.
    QCOMPARE(env.server.requestsTo(u"/chats/5/send-file"_s).last().json().value(u"replyTo"_s).toInteger(), 0);
    QVERIFY(PaneSeam::pending(*p).isEmpty());
    QCOMPARE(PaneSeam::inputHint(*p),
             u"Написать сообщение…   (Enter — отправить, Shift+Enter — новая строка)"_s);
}

// Starting an edit puts the typed draft aside and fills the field with the message's text. Text
// that differs just by surrounding whitespace counts as unchanged, so pressing send ends the edit
// without a request and brings the draft back. Compare editSavedAndRefused(), where a saved edit
// leaves the field empty.
void TestChatComposer::editUnchangedCancels()
{
    ChatPane *p = shown();
    const MsgrMessage own = PaneSeam::content(*p)->messages.at(1);
    // Guards the fixture: the second message has to be the user's own for the edit to make sense.
    // Its id is 2, which is why the edit route contains that number.
    QCOMPARE(own.authorEmail, kMe);
    PaneSeam::input(*p)->setPlainText(u"черновик"_s);
    QVERIFY(choose(p, own.id, u"edit"_s));
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), own.text);
    PaneSeam::input(*p)->setPlainText(u"  "_s + own.text + u"\n"_s);
    settle(p, [p] { press(p, u"send"_s); });
    QVERIFY(!PaneSeam::editing(*p));
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), u"черновик"_s);
    QVERIFY(env.server.requestsTo(u"/chats/message/2/edit"_s).isEmpty());
}

// Finds the entry by the value stored in the action's data, not by its visible label, and clicks
// the middle of its rectangle in the menu's coordinates. A failed check in here returns to the
// caller, which goes on running, so callers wait for the effect of the pick themselves.
void TestChatComposer::clickMenuEntry(ChatPane *pane, qint64 id, const QString &value)
{
    QMenu *menu = openMenu(pane, id);
    QVERIFY(menu);
    QAction *entry = nullptr;
    for (QAction *action : menu->actions())
        if (action->data().toString() == value)
            entry = action;
    QVERIFY(entry);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// «Изменить» picked with the mouse: the menu closes and what is typed next goes into the edit.
void TestChatComposer::editTakesTheFocus()
{
    ChatPane *p = shown();
    // A widget reports hasFocus() just while its window is active, so the focus checks below would
    // fail without this.
    QApplication::setActiveWindow(p->window());
    QVERIFY(QTest::qWaitForWindowActive(p->window()));
    const MsgrMessage own = PaneSeam::content(*p)->messages.at(1);
    // Focus is taken away first, so that finding it in the field later proves that the menu pick
    // put it there.
    PaneSeam::input(*p)->clearFocus();
    clickMenuEntry(p, own.id, u"edit"_s);
    QTRY_VERIFY(PaneSeam::editing(*p));
    QTRY_VERIFY(PaneSeam::input(*p)->hasFocus());
    // The key goes to whichever widget has the focus, not straight to the field. The "!" at the
    // end of the text also shows that the cursor stands behind the message being edited.
    QTest::keyClicks(QApplication::focusWidget(), u"!"_s);
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), own.text + u"!"_s);
}

// «Ответить» picked with the mouse takes the cursor as «Изменить» does; once the answer is sent and the
// server has it, quote and all, the list ends at it, however much taller than its provisional message it is.
void TestChatComposer::replyTakesTheFocusAndEndsTheList()
{
    chat = content(many(40));
    // Stores the reply as message 41 with a quote repeated three times, which makes its row much
    // taller than the provisional one shown without a quote. The pane learns of it at its next
    // reload.
    env.server.on("POST", u"/chats/5/send"_s, [this](const Request &request) {
        QJsonArray messages = chat.value(u"messages"_s).toArray();
        const QString quoted =
            u"Раму забираем завтра утром, подготовьте документы и пропуск на въезд "_s.repeated(3);
        messages.append(message(41, kMe, request.json().value(u"text"_s).toString(), at(3, 18),
                                {{u"replyTo"_s, 40}, {u"replyAuthor"_s, u"Я"_s}, {u"replyText"_s, quoted}}));
        chat.insert(u"messages"_s, messages);
        return okAnswer();
    });
    ChatPane *p = shown();
    QApplication::setActiveWindow(p->window());
    QVERIFY(QTest::qWaitForWindowActive(p->window()));
    MessageListView *list = PaneSeam::list(*p);
    // Waits until the 40 messages are laid out and overflow the view. Without the first condition
    // an empty list would pass at once, with both positions at 0.
    QTRY_VERIFY(list->endPosition() > 0 && list->position() == list->endPosition());
    PaneSeam::input(*p)->clearFocus();
    clickMenuEntry(p, 40, u"reply"_s);
    QTRY_VERIFY(PaneSeam::replyTarget(*p));
    QTRY_VERIFY(PaneSeam::input(*p)->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), u"OK"_s);
    settle(p, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    QCOMPARE(env.server.requestsTo(u"/chats/5/send"_s).last().json().value(u"text"_s).toString(), u"OK"_s);
    // The spy must exist before the revision is bumped, as the bump is what sets off the reload
    // awaited here.
    QSignalSpy loaded(p, &ChatPane::loaded);
    Realtime::chatsRev.bump();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(PaneSeam::content(*p)->messages.last().id, 41);
    // The row is tested for null before its geometry is used, since it may not have been built
    // yet. Its bottom edge has to lie inside the viewport, and the list has to be at its end.
    QTRY_VERIFY(rowOf(p, 41) && rowOf(p, 41)->geometry().bottom() < list->viewport()->height() &&
                list->position() == list->endPosition());
}

void TestChatComposer::stalledSend_data()
{
    QTest::addColumn<int>("storedAfterLooks"); // reloads answered before the server stores it; -1: never
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("toast");
    QTest::newRow("stored while its answer was lost")
        << 0 << u"Bbb second"_s << QString::fromUtf8(Api::kActionDone);
    // The server wakes and answers the first read before it stores the send it held.
    QTest::newRow("stored after the first read")
        << 1 << u"Bbb second"_s << QString::fromUtf8(Api::kActionDone);
    // Here the text comes back, placed on a line of its own before what was typed in the meantime.
    QTest::newRow("never stored") << -1 << u"Aaa first\nBbb second"_s
                                  << QString::fromUtf8(Api::kActionNotDone);
}

// The server stops answering while a text is sent. The text typed meanwhile stays; the one that timed out
// comes back only when the reloaded chat lacks it, so it is never sent twice.
void TestChatComposer::stalledSend()
{
    QFETCH(int, storedAfterLooks);
    QFETCH(QString, input);
    QFETCH(QString, toast);
    QString sent;
    int looks = 0;
    // Appends the text last received by the send handler as message 3. It reads the variable when
    // called, so it must run after a send has arrived.
    const auto store = [this, &sent] {
        QJsonArray messages = chat.value(u"messages"_s).toArray();
        messages.append(message(3, kMe, sent, at(3, 18)));
        chat.insert(u"messages"_s, messages);
    };
    env.server.on("POST", u"/chats/5/send"_s, [&](const Request &request) {
        sent = request.json().value(u"text"_s).toString();
        if (storedAfterLooks == 0)
            store();
        return Answer::none();
    });
    env.server.on("GET", u"/chats/5/messages"_s, [&](const Request &) {
        // The answer is built before storing, so the read that triggers the storing still shows
        // the old chat. With 1, the first read after the send returns two messages and the next
        // one three. With 0 the send handler has already stored it, and with -1 the counter, which
        // starts at 1, does not match. The test for an empty text keeps the pane's first load out
        // of the count.
        const Answer answer = Answer::json(chat);
        if (!sent.isEmpty() && ++looks == storedAfterLooks)
            store();
        return answer;
    });
    ChatPane *p = shown();
    QPlainTextEdit *field = PaneSeam::input(*p);
    field->setFocus();
    QTest::keyClicks(field, u"Aaa first"_s);
    QSignalSpy settled(p, &ChatPane::settled);
    QTest::keyClick(field, Qt::Key_Return);
    // Waiting for its answer, the message shows neither a time nor a delivered mark.
    const MsgrMessage provisional = PaneSeam::content(*p)->messages.last();
    QVERIFY(provisional.id < 0);
    QTRY_VERIFY(rowOf(p, provisional.id));
    QCOMPARE(rowOf(p, provisional.id)->findChild<QLabel *>(u"time"_s)->text(), QString());
    for (QLabel *label : rowOf(p, provisional.id)->findChildren<QLabel *>())
        QVERIFY(label->toolTip() != u"Доставлено");
    QTest::keyClicks(field, u"Bbb second"_s);

    // Settled by its flight: found in a read, or missing from the read past the longest the server may take.
    QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), TestTime::ceilingMs());
    // Waits until no provisional message is last in the list: either the stored message 3 has
    // taken its place or it has been removed, leaving message 2 at the end.
    QTRY_VERIFY(PaneSeam::content(*p)->messages.last().id > 0);
    QTRY_COMPARE(field->toPlainText(), input);
    QCOMPARE(shownToast(p), toast);
    QCOMPARE(env.server.requestsTo(u"/chats/5/send"_s).size(), 1);
    QStringList shown;
    for (const MsgrMessage &m : PaneSeam::content(*p)->messages)
        shown << (m.id < 0 ? u"provisional "_s : QString()) + m.text;
    QCOMPARE(shown, storedAfterLooks >= 0 ? (QStringList{u"Сообщение 0"_s, u"Сообщение 1"_s, u"Aaa first"_s})
                                          : (QStringList{u"Сообщение 0"_s, u"Сообщение 1"_s}));
}

// A refused edit leaves the pane in edit mode with the new text in the field, so the second press
// sends it again without retyping. The change callback runs for the accepted attempt alone.
void TestChatComposer::editSavedAndRefused()
{
    ChatPane *p = shown();
    const MsgrMessage own = PaneSeam::content(*p)->messages.at(1);
    PaneSeam::input(*p)->setPlainText(u"черновик"_s);
    QVERIFY(choose(p, own.id, u"edit"_s));
    env.server.on("POST", u"/chats/message/2/edit"_s, refusal(u"too_old"_s));
    PaneSeam::input(*p)->setPlainText(u"новое"_s);
    settle(p, [p] { press(p, u"send"_s); });
    QVERIFY(PaneSeam::editing(*p));
    QVERIFY(!shownToast(p).isEmpty());
    QCOMPARE(changes, 0);

    env.server.on("POST", u"/chats/message/2/edit"_s, okAnswer());
    settle(p, [p] { press(p, u"send"_s); });
    QCOMPARE(env.server.requestsTo(u"/chats/message/2/edit"_s).last().json().value(u"text"_s).toString(),
             u"новое"_s);
    QVERIFY(!PaneSeam::editing(*p));
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), QString()); // the saved draft is not brought back
    QCOMPARE(changes, 1);
}

void TestChatComposer::emptyEditRefused()
{
    ChatPane *p = shown();
    QVERIFY(choose(p, PaneSeam::content(*p)->messages.at(1).id, u"edit"_s));
    PaneSeam::input(*p)->setPlainText(u" \n"_s);
    settle(p, [p] { press(p, u"send"_s); });
    QCOMPARE(shownToast(p), u"Пустое сообщение сохранить нельзя. Его можно только удалить."_s);
    QVERIFY(PaneSeam::editing(*p));
}

void TestChatComposer::sizeEdge()
{
    ChatPane *p = shown();
    // The limit is inclusive: 25 * 1024 * 1024 = 26,214,400 bytes is accepted and one byte more is
    // refused. Dropping both together also shows that a refused file does not keep its neighbour
    // out.
    dropFiles(p, {file(u"edge.bin"_s, 26'214'400), file(u"over.bin"_s, 26'214'401)});
    QCOMPARE(PaneSeam::pending(*p).size(), 1);
    QCOMPARE(PaneSeam::pending(*p).first().name, u"edge.bin"_s);
    QCOMPARE(PaneSeam::pending(*p).first().bytes.size(), 26'214'400);
    QCOMPARE(shownToast(p), u"Файл «over.bin» больше 25 МБ — не поместится"_s);
}

void TestChatComposer::dropFolderAndMissing()
{
    ChatPane *p = shown();
    dropFiles(p, {env.dir.path()});
    QCOMPARE(shownToast(p), u"Папки прикреплять нельзя — только файлы"_s);
    const QString locked = file(u"locked.txt"_s, 3);
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Removing the permissions does not stop a privileged user from reading the file. In that case
    // the read error cannot be produced, so the rest is skipped after the folder check has already
    // run.
    if (QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("running as a user who reads any file");
    dropFiles(p, {locked});
    QCOMPARE(shownToast(p), u"Не удалось прочитать файл"_s);
    QVERIFY(PaneSeam::pending(*p).isEmpty());
}

void TestChatComposer::dropOnMessageArea()
{
    ChatPane *p = shown();
    // The drag events below keep a pointer to this object instead of a copy, so it has to outlive
    // them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file(u"чертёж.dxf"_s, 5))});
    QWidget *area = PaneSeam::messageArea(*p);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(PaneSeam::areaText(*p), u"Отпустите — файл прикрепится к сообщению"_s);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(area, &leave);
    QCOMPARE(PaneSeam::areaText(*p), QString());

    // The leave event ended the first drag, so a new one has to enter before the drop. The hint
    // must vanish on either way out, by leaving or by dropping.
    QCoreApplication::sendEvent(area, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &drop);
    QCOMPARE(PaneSeam::areaText(*p), QString());
    QCOMPARE(PaneSeam::pending(*p).size(), 1);
    QCOMPARE(PaneSeam::pending(*p).first().name, u"чертёж.dxf"_s);
}

// Picked files pass the same size limit as dropped ones: the 10-byte file becomes pending, and the
// one a byte over the limit is named in the toast. The dialog object supplies the answer and
// records the call, so no real dialog needs a user.
void TestChatComposer::attachPicked()
{
    ChatPane *p = shown();
    RecordingFileDialogs dialogs;
    dialogs.answer(QStringList{file(u"смета.xlsx"_s, 10), file(u"big.zip"_s, 26'214'401)});
    press(p, u"attach"_s);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.first().kind, u"openMany"_s);
    QCOMPARE(PaneSeam::pending(*p).size(), 1);
    QCOMPARE(PaneSeam::pending(*p).first().name, u"смета.xlsx"_s);
    QCOMPARE(shownToast(p), u"Файл «big.zip» больше 25 МБ — не поместится"_s);
}

// The same shortcut has two outcomes, depending on the clipboard: text goes into the field and
// leaves the pending list empty, while an image becomes a pending file.
void TestChatComposer::pasteShortcut()
{
    ChatPane *p = shown();
    PaneSeam::input(*p)->setFocus();
    QGuiApplication::clipboard()->setText(u"текст"_s);
    QTest::keyClick(PaneSeam::input(*p), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(PaneSeam::input(*p)->toPlainText(), u"текст"_s);
    QVERIFY(PaneSeam::pending(*p).isEmpty());

    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    QTest::keyClick(PaneSeam::input(*p), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(PaneSeam::pending(*p).size(), 1);
    QVERIFY(PaneSeam::pending(*p).first().name.startsWith(u"Скриншот "_s));
    // These are the first four bytes of the PNG signature, so the picture was encoded and not
    // stored as raw pixels. The hex escape ends at the P, which is no hex digit.
    QVERIFY(PaneSeam::pending(*p).first().bytes.startsWith("\x89PNG"));
}

// While a file is being sent, Enter, a further drop and removing the pending file must have no
// effect. The typed text stays in the field, and after settling the server has seen one file
// request and no text request.
void TestChatComposer::sendingBlocks()
{
    ChatPane *p = shown();
    env.server.on("POST", u"/chats/5/send-file"_s, okAnswer().after(200ms));
    dropFiles(p, {file(u"a.txt"_s, 1)});
    QSignalSpy settled(p, &ChatPane::settled);
    press(p, u"send"_s);
    QVERIFY(PaneSeam::sending(*p));
    PaneSeam::input(*p)->setPlainText(u"x"_s);
    PaneSeam::input(*p)->setFocus();
    QTest::keyClick(PaneSeam::input(*p), Qt::Key_Return);
    dropFiles(p, {file(u"b.txt"_s, 1)});
    press(p, u"removePending"_s);
    QCOMPARE(PaneSeam::pending(*p).size(), 1);
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), u"x"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), TestTime::ceilingMs());
    QVERIFY(env.server.requestsTo(u"/chats/5/send"_s).isEmpty());
    QCOMPARE(env.server.requestsTo(u"/chats/5/send-file"_s).size(), 1);
}

void TestChatComposer::droppedAfterStored_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("text") << false;
    QTest::newRow("file with its caption") << true;
}

// The server stores the message and the connection drops before its answer: the chat is read again, shows
// it, and the message is said done: once on the server, once on screen, nothing handed back to send again.
void TestChatComposer::droppedAfterStored()
{
    QFETCH(bool, withFile);
    const QString path = withFile ? u"/chats/5/send-file"_s : u"/chats/5/send"_s;
    env.server.on("POST", path, [this](const Request &request) {
        const QJsonObject sent = request.json();
        QJsonObject extra;
        // A file message is stored with its name and a file id besides the caption, so the
        // reloaded chat holds a message that can be recognised as the file just sent.
        if (sent.contains(u"fileName"_s))
            extra = {{u"fileName"_s, sent.value(u"fileName"_s)}, {u"fileId"_s, 7}};
        QJsonArray messages = chat.value(u"messages"_s).toArray();
        messages.append(message(3, kMe, sent.value(u"text"_s).toString(), at(3, 18), extra));
        chat.insert(u"messages"_s, messages);
        return Answer::cutShort({});
    });
    ChatPane *p = shown();
    if (withFile)
        dropFiles(p, {file(u"акт.pdf"_s, 3)});
    PaneSeam::input(*p)->setPlainText(u"акт"_s);
    settle(p, [p] { press(p, u"send"_s); });
    QCOMPARE(shownToast(p), QString::fromUtf8(Api::kActionDone));
    QCOMPARE(env.server.requestsTo(path).size(), 1);
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), QString());
    QVERIFY(PaneSeam::pending(*p).isEmpty());
    // Reloads may still be running after the send has settled. Waiting for them makes the list
    // below final; a leftover provisional message would show up there as an extra entry with a
    // negative id.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QStringList shown;
    for (const MsgrMessage &m : PaneSeam::content(*p)->messages)
        shown << u"%1 %2"_s.arg(m.id).arg(m.text);
    QCOMPARE(shown, (QStringList{u"1 Сообщение 0"_s, u"2 Сообщение 1"_s, u"3 акт"_s}));
}

// A text out without its answer yet is not sent a second time, neither from its pane nor from the chat opened
// again beside it; it stays in the field of the one that tried.
void TestChatComposer::secondSendWhileOut()
{
    // The answer is held back under this label until release() is called below, so the first send
    // stays unanswered through both repeated attempts.
    env.server.on("POST", u"/chats/5/send"_s, okAnswer().held(u"send"_s));
    ChatPane *p = shown();
    PaneSeam::input(*p)->setPlainText(u"да"_s);
    press(p, u"send"_s);
    // The first request has to reach the server before the same text is tried again; otherwise the
    // count of one could not tell the two apart.
    QTRY_COMPARE(env.server.requestsTo(u"/chats/5/send"_s).size(), 1);
    PaneSeam::input(*p)->setPlainText(u"да"_s);
    settle(p, [p] { press(p, u"send"_s); });
    QCOMPARE(shownToast(p), QString::fromUtf8(Api::kActionUnderWay));
    QCOMPARE(PaneSeam::input(*p)->toPlainText(), u"да"_s);
    // Kept in a local variable instead of calling shown(), which would destroy the first pane.
    // With both panes alive, the refusal here shows that the check for a send under way reaches
    // beyond a single pane.
    const std::unique_ptr<ChatPane> reopened = shownPane({});
    PaneSeam::input(*reopened)->setPlainText(u"да"_s);
    settle(reopened.get(), [&reopened] { press(reopened.get(), u"send"_s); });
    QCOMPARE(shownToast(reopened.get()), QString::fromUtf8(Api::kActionUnderWay));
    QCOMPARE(env.server.requestsTo(u"/chats/5/send"_s).size(), 1);
    QCOMPARE(env.server.release(u"send"_s), 1);
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // Counted again after the held answer has gone out, to show that the refused attempts were not
    // queued and sent later.
    QCOMPARE(env.server.requestsTo(u"/chats/5/send"_s).size(), 1);
}

QTEST_MAIN(TestChatComposer)
#include "tst_chat_composer.moc"

/*
 * Runs the discussion panel of a production task against a local server: opening and closing,
 * sending, attaching, deleting and reloading. A test installs its answers first, because open()
 * starts the panel and waits for its first read. It then works the real buttons and keys and
 * compares the requests recorded, the toast and the text left in the input. The caller of the
 * panel is a coroutine that ends when the panel closes, and cleanup waits for it before the server
 * goes.
 */
#include "core/net/action.h"
#include "core/ui/elided_label.h"
#include "messenger/msgr_api.h"
#include "messenger/prod_chat.h"
#include "messenger/prod_chat_bubble.h"
#include "messenger/prod_chat_seam.h"
#include "shared/chat/chat_input.h"
#include "shared/chat/composer_row.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kActor = u"master@quilmo.local"_s;
// Reading uses GET and sending uses POST on this same path, so a count of its requests includes
// both.
const auto kChat = u"/prod/task/5/chat"_s;
const auto kUpload = u"/prod/task/5/chat-file"_s;

// The author's name is left empty, which makes a bubble fall back to the e-mail. The time is in
// milliseconds since the epoch, and 0 stands for a message without one.
QJsonObject message(qint64 id, const QString &author, const QString &text, qint64 at = 1'765'000'000'000LL)
{
    return {{u"id"_s, id},     {u"taskId"_s, 5}, {u"authorEmail"_s, author}, {u"authorName"_s, u""_s},
            {u"text"_s, text}, {u"fileId"_s, 0}, {u"createdAt"_s, at}};
}

Answer chat(const QJsonArray &messages)
{
    return okAnswer({{u"messages"_s, messages}});
}

} // namespace

class TestProdChat : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    // False only while the coroutine started by open() is running. It starts as true so that
    // cleanup also passes after tests that open no panel, such as panelWidth.
    bool finished = true;

    // Opens the panel over a fresh window and waits for its first load.
    ProdChatDialog *open(int width = 1500)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 800);
        window->show();
        finished = false;
        // The lambda captures nothing and takes the object as a parameter. Parameters are copied
        // into the coroutine's frame, while captures live in the lambda object, which is gone at
        // the end of this statement, long before the panel closes.
        [](TestProdChat *self) -> QCoro::Task<> {
            co_await showProdChatPanel(self->window.get(), u"Участок сборки · план до 20.12"_s, 5,
                                       u"24-101 · Блок Б"_s, kActor, 117);
            self->finished = true;
        }(this);
        // The task runs at once up to its first suspension, so the panel can be looked up straight
        // away, without waiting.
        ProdChatDialog *panel = openProdChatPanel(window.get());
        if (panel && !QTest::qWaitFor([panel] { return !ProdChatDialog::TestSeam::isLoading(*panel); },
                                      TestTime::ceilingMs()))
            QTest::qFail("the discussion did not load", __FILE__, __LINE__);
        return panel;
    }

    // ownMessagesAndDeletion indexes this list by the order of the messages in the answer.
    QList<ProdChatBubble *> bubbles(ProdChatDialog *panel) const
    {
        return panel->findChildren<ProdChatBubble *>();
    }

    // Clicks the panel's button of that name ("send", "attach", "reload").
    static void press(ProdChatDialog *panel, const QString &name)
    {
        QTest::mouseClick(panel->findChild<QToolButton *>(name), Qt::LeftButton);
    }

    // Clicks it and waits until the send or the upload has run its course.
    static void pressAndWait(ProdChatDialog *panel, const QString &name)
    {
        // Created before the click, so that a signal sent during the click itself is counted too.
        QSignalSpy settled(panel, &ProdChatDialog::settled);
        press(panel, name);
        // On a time-out the macro returns from this helper only; the failure is recorded, but the
        // calling test carries on with its next line.
        QTRY_VERIFY_WITH_TIMEOUT(!settled.isEmpty(), TestTime::ceilingMs());
    }

    static void type(ProdChatDialog *panel, const QString &text)
    {
        panel->input()->field()->setFocus();
        panel->input()->field()->setPlainText(text);
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup()
    {
        // The order matters: destroying the window takes the panel with it, which lets the
        // coroutine finish and write to this object, and only then may the environment be dropped.
        window.reset();
        // The panel's caller goes on once the window has gone with it.
        QTRY_VERIFY(finished);
        env.reset();
    }

    // The rows fit a share of 34 per cent held between 420 and 640. A window of 1500 gives 510;
    // 1000 would give 340 and is raised to 420; 2200 would give 748 and is cut to 640. A window of
    // 400 is narrower than the lower bound, so the panel takes all of it.
    void panelWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("panel");
        QTest::newRow("1000") << 1000 << 420;
        QTest::newRow("1500") << 1500 << 510;
        QTest::newRow("2200") << 2200 << 640;
        QTest::newRow("400") << 400 << 400;
    }
    void panelWidth()
    {
        QFETCH(int, window);
        QFETCH(int, panel);
        QCOMPARE(ProdChatDialog::panelWidth(window), panel);
    }

    void slidesInAndClosesOnlyByItsButton()
    {
        env->server.on("GET", kChat, chat({}));
        ProdChatDialog *panel = open(1500);
        QVERIFY(panel);
        // Waits for the slide to end, with the panel flush against the right edge at x = 1500 -
        // 510 = 990.
        QTRY_COMPARE(panel->geometry(), QRect(1500 - 510, 0, 510, 800));
        // The number shown is the 117 passed to the panel, not the task id 5 that the request
        // paths use.
        QCOMPARE(panel->findChild<QLabel *>(u"taskNum"_s)->text(), u"№ 117"_s);
        // The empty discussion.
        QVERIFY(panel->findChild<QWidget *>(u"empty"_s)->isVisible());
        // A click on the dimmed screen changes nothing.
        QTest::mouseClick(window->findChild<QWidget *>(u"prodChatBarrier"_s), Qt::LeftButton, {},
                          QPoint(20, 20));
        // Both sides are checked: the panel is still found over the window, and its caller is
        // still waiting.
        QVERIFY(openProdChatPanel(window.get()));
        QVERIFY(!finished);
        // Saves a picture only when the variable names a directory; the checks do not depend on
        // it.
        if (const QString dir = qEnvironmentVariable("QUILMO_GRAB_DIR"); !dir.isEmpty())
            window->grab().save(dir + u"/prod_chat_empty.png"_s);
        panel->findChild<QToolButton *>(u"close"_s)->click();
        QTRY_VERIFY(finished);
        QVERIFY(!openProdChatPanel(window.get()));
    }

    void ownMessagesAndDeletion()
    {
        // The first author is the actor with stray spaces and other capitals, which must still
        // count as the same person. The second is the actor's own message but has id 0, and
        // without a number there is nothing to name in the deletion path. The third belongs to
        // someone else.
        env->server.on(
            "GET", kChat,
            chat({message(1, u"  Master@Quilmo.LOCAL "_s, u"Моё"_s), message(0, kActor, u"Моё без номера"_s),
                  message(3, u"welder@quilmo.local"_s, u"Чужое"_s, 0)}));
        ProdChatDialog *panel = open();
        const auto list = bubbles(panel);
        QCOMPARE(list.size(), 3);
        QVERIFY(list[0]->deletable());
        QVERIFY(!list[1]->deletable());
        QVERIFY(!list[2]->deletable());
        // The name falls back to the e-mail; a message without time shows none.
        QCOMPARE(list[2]->findChild<ElidedLabel *>(u"author"_s)->fullText(), u"welder@quilmo.local"_s);
        QCOMPARE(list[2]->findChild<QLabel *>(u"time"_s)->text(), QString());
        // The slide has to be over before the picture is taken, or the panel would be caught on
        // its way in.
        QTRY_COMPARE(panel->x(), window->width() - panel->width());
        if (const QString dir = qEnvironmentVariable("QUILMO_GRAB_DIR"); !dir.isEmpty())
            window->grab().save(dir + u"/prod_chat_messages.png"_s);

        env->server.on("POST", u"/prod/task/5/chat/1/delete"_s, okAnswer());
        // A right click on the text asks as the rest of the message does. Cancelled: nothing is sent.
        QContextMenuEvent cancelled(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
        QCoreApplication::sendEvent(list[0]->findChild<QLabel *>(u"text"_s), &cancelled);
        QDialog *question = nullptr;
        // The assignment sits inside the condition because the macro evaluates it again on each
        // try until a dialog is up.
        QTRY_VERIFY((question = shownDialog()));
        QVERIFY(questionText(question).startsWith(
            u"Удалить сообщение?\nСообщение исчезнет у всех участников."_s));
        QVERIFY(pressDialogButton(question, u"Отмена"_s));
        QTRY_VERIFY(!shownDialog());
        QCOMPARE(env->server.requestsTo(u"/prod/task/5/chat/1/delete"_s).size(), 0);
        // Confirmed: deleted and reloaded.
        const qsizetype loads = env->server.requestsTo(kChat).size();
        QContextMenuEvent confirmed(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
        QCoreApplication::sendEvent(list[0], &confirmed);
        QTRY_VERIFY((question = shownDialog()));
        QVERIFY(pressDialogButton(question, u"Удалить"_s));
        QTRY_COMPARE(env->server.requestsTo(u"/prod/task/5/chat/1/delete"_s).size(), 1);
        QTRY_COMPARE(env->server.requestsTo(kChat).size(), loads + 1);
    }

    void failedDeletionSaysSo()
    {
        env->server.on("GET", kChat, chat({message(1, kActor, u"Моё"_s)}));
        env->server.on("POST", u"/prod/task/5/chat/1/delete"_s, refusal(u"not_author"_s));
        ProdChatDialog *panel = open();
        const qsizetype loads = env->server.requestsTo(kChat).size();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
        QCoreApplication::sendEvent(bubbles(panel).first(), &click);
        QDialog *question = nullptr;
        QTRY_VERIFY((question = shownDialog()));
        QVERIFY(pressDialogButton(question, u"Удалить"_s));
        QTRY_COMPARE(shownToast(panel), u"Не удалось удалить сообщение."_s);
        // Checked after the toast has appeared, when the refusal has been dealt with: a failed
        // deletion must not read the discussion again.
        QCOMPARE(env->server.requestsTo(kChat).size(), loads);
    }

    void enterSendsOnce()
    {
        env->server.on("GET", kChat, chat({}));
        // The delay keeps the send open long enough for the second Return to arrive while it is
        // still running.
        env->server.on("POST", kChat, okAnswer().after(150ms));
        ProdChatDialog *panel = open();
        ChatInput *field = panel->input()->field();
        // Empty, the field is as tall as its whole hint, which the panel is too narrow to hold on one line.
        const int empty = field->height();
        type(panel, u"Лист"_s);
        const int oneLine = field->height();
        QVERIFY(empty > oneLine);
        // Blank input: nothing goes out.
        type(panel, u"   "_s);
        QTest::keyClick(field, Qt::Key_Return);
        // The one request is the read made on opening.
        QCOMPARE(env->server.requestsTo(kChat).size(), 1);
        // Shift+Enter and the keypad's Enter make new lines.
        type(panel, u"Лист"_s);
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(field->toPlainText(), u"Лист\n\n"_s);
        const int threeLines = field->height();
        // Eight lines turn out no taller than six, so the height has stopped growing by the sixth
        // line at the latest, and longer text has to scroll.
        field->setPlainText(u"1\n2\n3\n4\n5\n6"_s);
        QVERIFY(field->height() > threeLines);
        const int fourLines = field->height();
        field->setPlainText(u"1\n2\n3\n4\n5\n6\n7\n8"_s);
        QCOMPARE(field->height(), fourLines);
        field->setPlainText(u"Лист"_s);
        // The field also shrinks again, so its height follows the present text and not the longest
        // so far.
        QCOMPARE(field->height(), oneLine);
        field->moveCursor(QTextCursor::End);
        QCOMPARE(env->server.requestsTo(kChat).size(), 1);
        // Two presses in a row: the first starts the send, the second comes while sending() is
        // true and must be ignored.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(panel->sending());
        QTRY_VERIFY(!panel->sending());
        QTRY_COMPARE(env->server.requestsTo(kChat).size(), 3); // the open, one send, the reload
        QCOMPARE(env->server.lastRequest(kChat)->method, "GET");
        const auto sends = env->server.requestsTo(kChat);
        // Index 0 is the read on opening, 1 the send and 2 the reload after it.
        QCOMPARE(sends[1].json().value(u"text"_s).toString(), u"Лист"_s);
        QCOMPARE(field->toPlainText(), QString());
    }

    // The server's codes are turned into sentences, with a general one for a code such as "boom".
    // In each row the typed text must stay in the field, ready for another try.
    void sendFailureKeepsTheText_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no_permission")
            << refusal(u"no_permission"_s) << u"Нет доступа к разделу «Производство»."_s;
        QTest::newRow("empty_text") << refusal(u"empty_text"_s) << u"Сообщение пустое."_s;
        QTest::newRow("other") << refusal(u"boom"_s) << u"Не удалось отправить сообщение."_s;
        // An answer that does not read says nothing of what the server did: the discussion is read again.
        QTest::newRow("html") << Answer::raw("<html/>", "text/html", 502)
                              << QString::fromUtf8(Api::kActionNotDone);
    }
    void sendFailureKeepsTheText()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, toast);
        env->server.on("GET", kChat, chat({}));
        env->server.on("POST", kChat, answer);
        ProdChatDialog *panel = open();
        type(panel, u"Замена на 12 мм"_s);
        pressAndWait(panel, u"send"_s);
        QCOMPARE(shownToast(panel), toast);
        QCOMPARE(panel->input()->text(), u"Замена на 12 мм"_s);
        QVERIFY(!panel->sending());
    }

    // The server stores the text and the connection drops before its answer: the discussion is read again,
    // shows it, and the text is neither put back nor sent a second time.
    void droppedAnswerOfAStoredTextIsReadBack()
    {
        // Shared by the two handlers, which belong to the server and outlive this function: the
        // server is dropped only in cleanup.
        auto stored = std::make_shared<bool>(false);
        env->server.on("GET", kChat, [stored](const LocalServer::Request &) {
            QJsonArray messages;
            if (*stored)
                messages.append(message(9, kActor, u"Лист 12 мм"_s, QDateTime::currentMSecsSinceEpoch()));
            // Stamped with the present time, as a text stored during this very send would be, and
            // not with the fixed default of message().
            return chat(messages);
        });
        env->server.on("POST", kChat, [stored](const LocalServer::Request &) {
            *stored = true;
            // The text counts as stored before the connection is cut, so the panel sees a failed
            // send although the server has acted.
            return Answer::cutShort({});
        });
        ProdChatDialog *panel = open();
        type(panel, u"Лист 12 мм"_s);
        pressAndWait(panel, u"send"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->sending(), TestTime::ceilingMs());
        // An empty field together with a single POST below is the proof: the text was recognised
        // in the discussion, so there is nothing left to send again.
        QCOMPARE(panel->input()->text(), QString());
        QVERIFY(shownToast(panel) != QString::fromUtf8(Api::kActionNotDone));
        const auto calls = env->server.requestsTo(kChat);
        // Only the POSTs are counted, since the reads of the discussion go to the same path.
        QCOMPARE(std::count_if(calls.cbegin(), calls.cend(),
                               [](const LocalServer::Request &request) { return request.method == "POST"; }),
                 1);
        QTRY_VERIFY(!panel->messages().isEmpty());
    }

    void attachCarriesTheTypedText()
    {
        env->server.on("GET", kChat, chat({}));
        RecordingFileDialogs dialogs;
        const QString path = env->dir.filePath(u"чертёж.dxf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0\nSECTION\n");
        file.close();
        ProdChatDialog *panel = open();
        // The spaces around the text tell two things apart: a refused upload leaves the field
        // exactly as typed, while the upload itself carries the trimmed text.
        type(panel, u"  см. чертёж  "_s);

        env->server.on("POST", kUpload, refusal(u"too_large"_s));
        // The reply of the file dialog has to be set before the click that opens it.
        dialogs.answer(path);
        pressAndWait(panel, u"attach"_s);
        QCOMPARE(shownToast(panel), u"Файл слишком большой (максимум 25 МБ)."_s);
        QCOMPARE(panel->input()->text(), u"  см. чертёж  "_s);

        env->server.on("POST", kUpload, okAnswer());
        dialogs.answer(path);
        pressAndWait(panel, u"attach"_s);
        const QJsonObject upload = env->server.lastRequest(kUpload)->json();
        QCOMPARE(upload.value(u"text"_s).toString(), u"см. чертёж"_s);
        QCOMPARE(upload.value(u"fileName"_s).toString(), u"чертёж.dxf"_s);
        QCOMPARE(panel->input()->text(), QString());

        // Cancelled, empty and unreadable files send nothing.
        const qsizetype uploads = env->server.requestsTo(kUpload).size();
        dialogs.cancel();
        // Cancelling the dialog has to send settled as well, or this call would wait until its
        // time-out.
        pressAndWait(panel, u"attach"_s);
        const QString empty = env->dir.filePath(u"empty.txt"_s);
        // Opening for writing is enough to create a file of zero bytes; the temporary closes it at
        // once.
        QFile(empty).open(QIODevice::WriteOnly);
        dialogs.answer(empty);
        pressAndWait(panel, u"attach"_s);
        QCOMPARE(shownToast(panel), u"Файл пустой или не читается."_s);
        // One byte over the limit is refused before it is read (the file is sparse: it costs no disk).
        const QString large = env->dir.filePath(u"large.bin"_s);
        QFile over(large);
        QVERIFY(over.open(QIODevice::WriteOnly) && over.resize(kMsgrFileLimit + 1));
        over.close();
        dialogs.answer(large);
        pressAndWait(panel, u"attach"_s);
        // The same sentence as for the server's too_large, though this time the size is noticed
        // before anything is sent.
        QCOMPARE(shownToast(panel), u"Файл слишком большой (максимум 25 МБ)."_s);
        QCOMPARE(env->server.requestsTo(kUpload).size(), uploads);
    }

    void attachingWhileSendingDoesNothing()
    {
        env->server.on("GET", kChat, chat({}));
        // Keeps the send running while the attach button is pressed.
        env->server.on("POST", kChat, okAnswer().after(200ms));
        RecordingFileDialogs dialogs;
        ProdChatDialog *panel = open();
        type(panel, u"Текст"_s);
        press(panel, u"send"_s);
        QVERIFY(panel->sending());
        press(panel, u"attach"_s);
        // The click is ignored before a file dialog is even asked for, so the user does not choose
        // a file in vain.
        QCOMPARE(dialogs.calls.size(), 0);
        QTRY_VERIFY(!panel->sending());
    }

    // A discussion that did not read says so; a reload that reads shows the empty discussion.
    void failedFirstReadSaysSo()
    {
        env->server.on("GET", kChat, Answer::raw("<html>502</html>", "text/html", 502));
        ProdChatDialog *panel = open();
        QCOMPARE(panel->findChild<QLabel *>(u"emptyTitle"_s)->text(), u"Не удалось загрузить обсуждение"_s);
        // The hint gives the reason, here an answer that is no JSON, while the title only says
        // that loading failed.
        QCOMPARE(panel->findChild<QLabel *>(u"emptyHint"_s)->text(),
                 u"Сервер прислал ответ, который не удалось прочитать."_s);
        env->server.on("GET", kChat, chat({}));
        press(panel, u"reload"_s);
        QTRY_COMPARE(panel->findChild<QLabel *>(u"emptyTitle"_s)->text(), u"Сообщений пока нет"_s);
    }

    void staleReloadIsDropped()
    {
        // Counts the reads: 1 is the one on opening, 2 the first reload, whose answer is held back
        // until released, and 3 the second reload, answered at once.
        int asked = 0;
        env->server.on("GET", kChat, [&asked](const LocalServer::Request &) {
            ++asked;
            // The first answer is slow and older than the second.
            return asked == 2 ? chat({message(1, kActor, u"старое"_s)}).held(u"older"_s)
                              : chat({message(1, kActor, u"старое"_s), message(2, kActor, u"новое"_s)});
        });
        ProdChatDialog *panel = open();
        QCOMPARE(panel->messages().size(), 2);
        // Attached after opening, so only the two reloads are counted.
        QSignalSpy settled(panel, &ProdChatDialog::loadSettled);
        press(panel, u"reload"_s);
        press(panel, u"reload"_s);
        // This is the second reload, overtaking the first, which is still held.
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(env->server.release(u"older"_s), 1);
        QTRY_COMPARE(settled.count(), 2);
        // The flag tells whether a read was used: true for the newer answer, false for the older
        // one that came late. Had the late one been used, the list would have dropped back from
        // two messages to one.
        QCOMPARE(settled.at(0).first().toBool(), true);
        QCOMPARE(settled.at(1).first().toBool(), false);
        QCOMPARE(panel->messages().size(), 2);
    }
};

// The panel is made of widgets, so a full application object is needed here.
QTEST_MAIN(TestProdChat)
#include "tst_prod_chat.moc"

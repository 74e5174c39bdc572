/*
 * Drives the chat of a task card against a local test server and checks how files get into it:
 * picked in a dialog, dropped as paths, or pasted as a screenshot. Apart from the check of dropped
 * names, a test opens a fresh card with open(), acts through Seam, a free function or real key and
 * mouse events, then compares the toast and the requests the server has recorded. init() puts back
 * the accepting upload answer that a test may have replaced, and cleanup() destroys the card and
 * empties the clipboard, so neither leaks into the next test.
 */
#include "core/session/app_session.h"
#include "core/ui/theme.h"
#include "shared/chat/file_drop.h"
#include "support/click_button.h"
#include "support/recording_file_dialogs.h"
#include "support/right_click.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "task_chat_seam.h"
#include "task_detail_fixture.h"
#include "tasks/task_chat.h"
#include "tasks/task_chat_files.h"
#include "tasks/task_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Seam = TaskChat::TestSeam;

namespace {

// The paths below spell this id out, so the three constants change together.
constexpr qint64 kId = 7;
// Counted after open(), a request here means that the card was read again; the tests expect none
// from the opening itself.
const auto kTaskPath = u"/desk/task/7"_s;
const auto kFilePath = u"/desk/task/7/chat-file"_s;

} // namespace

// Qt Test runs initTestCase() once, but init() and cleanup() around every data row, so each row of
// a _data() table gets its own card.
class TestTaskChatFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void droppedNames_data();
    void droppedNames();
    void pickedFileAtTheLimit_data();
    void pickedFileAtTheLimit();
    void pickedFileRefusedByServer();
    void dropFolderAndTwoFiles();
    void dropOversizedAndUnreadable();
    void dropWhileBusyIsIgnored();
    void screenshotAsked_data();
    void screenshotAsked();
    void screenshotOverTheLimit();
    void noPictureForTheRightClick();

private:
    TaskChat *open();
    QString makeFile(const QString &name, qint64 size);

    // The cap covers the largest request asked here, 25 MB in 33 MB of JSON, as long as any wait of these
    // tests (the ceiling): on a busy machine it takes seconds. No test here waits for a time-out.
    TestEnv env{30s};
    // Keeps the current card alive. The TaskChat pointer from open() is reached through it and
    // must not be used after cleanup().
    std::unique_ptr<TaskScreen> screen;
};

void TestTaskChatFiles::initTestCase()
{
    Theme::apply(*qApp);
    // Registered once for the whole run; only the upload answer is renewed per test, in init().
    TaskFixture::serveCardSides(env.server, kId);
}

void TestTaskChatFiles::init()
{
    AppSession::reset();
    env.server.on("POST", kFilePath, Answer::json(QJsonObject{{u"ok"_s, true}}));
}

void TestTaskChatFiles::cleanup()
{
    screen.reset();
    QApplication::clipboard()->clear();
}

TaskChat *TestTaskChatFiles::open()
{
    screen = TaskFixture::openCard(env.server, kId, TaskFixture::detail(kId));
    return screen ? screen->chat() : nullptr;
}

// Writes at most 16 real bytes and lets resize() set the length: size 3 gives three 'x', while the
// limit plus one gives 16 'x' and a long run of zeros.
QString TestTaskChatFiles::makeFile(const QString &name, qint64 size)
{
    const QString path = env.dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(qMin<qint64>(size, 16), 'x'));
    file.resize(size); // the rest as a hole: quick to make, read as zeros
    return path;
}

// Both separators count whatever the platform: for "C:\a/b\c.txt" the name starts after the last
// of either kind, giving "c.txt".
void TestTaskChatFiles::droppedNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("slashes") << u"/home/u/счёт.pdf"_s << u"счёт.pdf"_s;
    QTest::newRow("backslashes") << u"C:\\Users\\u\\акт.png"_s << u"акт.png"_s;
    QTest::newRow("mixed") << u"C:\\a/b\\c.txt"_s << u"c.txt"_s;
}

void TestTaskChatFiles::droppedNames()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(droppedFileName(path), name);
}

// The limit is inclusive: a file of exactly kTaskChatFileLimit bytes is uploaded, and a single
// byte more is refused before any request.
void TestTaskChatFiles::pickedFileAtTheLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("toast");
    QTest::newRow("exactly 25 MB goes") << kTaskChatFileLimit << u"Файл загружен"_s;
    QTest::newRow("one byte more stays")
        << kTaskChatFileLimit + 1 << u"Файл слишком большой (максимум 25 МБ)."_s;
}

void TestTaskChatFiles::pickedFileAtTheLimit()
{
    QFETCH(qint64, size);
    QFETCH(QString, toast);
    TaskChat *chat = open();
    RecordingFileDialogs dialogs;
    // The answer has to be in place before attachFile(), which asks for the file while it runs.
    dialogs.answer(makeFile(u"big.bin"_s, size));
    await(Seam::attachFile(*chat));
    QCOMPARE(shownToast(screen.get()), toast);
    const bool sent = size <= kTaskChatFileLimit;
    QCOMPARE(env.server.requestsTo(kFilePath).size(), sent ? 1 : 0);
    // An accepted upload is followed by one reading of the card; a refused file causes none.
    QCOMPARE(env.server.requestsTo(kTaskPath).size(), sent ? 1 : 0);
    if (sent) {
        const QJsonObject body = env.server.lastRequest(kFilePath)->json();
        QCOMPARE(body.value(u"fileName"_s).toString(), u"big.bin"_s);
        QCOMPARE(body.value(u"text"_s).toString(), QString());
        // Decoding the base64 and comparing its length with the file shows that the largest
        // allowed file arrives whole.
        QCOMPARE(QByteArray::fromBase64(body.value(u"base64"_s).toString().toLatin1()).size(), size);
    }
    // Both outcomes must release the card and the button, or no second file could be attached.
    QVERIFY(!screen->isBusy());
    QVERIFY(chat->findChild<QToolButton *>(u"attach"_s)->isEnabled());
}

void TestTaskChatFiles::pickedFileRefusedByServer()
{
    TaskChat *chat = open();
    RecordingFileDialogs dialogs;
    // Replaces the accepting answer from init() for this test only; the error code must come out
    // as words for the user.
    env.server.on("POST", kFilePath,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}));
    dialogs.answer(makeFile(u"a.txt"_s, 3));
    await(Seam::attachFile(*chat));
    QCOMPARE(shownToast(screen.get()), u"Нет прав на это действие."_s);
    // A cancelled dialog shows nothing and sends nothing.
    dialogs.cancel();
    // The refused upload is still in the log, so it is cleared before checking that cancelling
    // sends nothing.
    env.server.clearRequests();
    await(Seam::attachFile(*chat));
    QVERIFY(env.server.requestsTo(kFilePath).isEmpty());
    QVERIFY(!screen->isBusy());
}

void TestTaskChatFiles::dropFolderAndTwoFiles()
{
    TaskChat *chat = open();
    QDir(env.dir.path()).mkdir(u"folder"_s);
    const QStringList paths{env.dir.filePath(u"folder"_s), makeFile(u"one.txt"_s, 4),
                            makeFile(u"two.txt"_s, 5)};
    // Kept without awaiting: the coroutine runs up to its first suspension right here, which lets
    // the next check see the toast before later ones replace it.
    auto dropping = Seam::dropToChat(*chat, paths);
    // The folder is refused before the first upload has gone.
    QCOMPARE(shownToast(screen.get()), u"Папки прикреплять нельзя — только файлы"_s);
    await(std::move(dropping));
    QCOMPARE(env.server.requestsTo(kFilePath).size(), 2);
    QCOMPARE(env.server.requestsTo(kFilePath).at(1).json().value(u"fileName"_s).toString(), u"two.txt"_s);
    QCOMPARE(shownToast(screen.get()), u"Файл отправлен"_s);
    // Two files in one drop cause one reading of the card, not two. It may still be on its way
    // when the drop has finished, hence the polling.
    QTRY_COMPARE(env.server.requestsTo(kTaskPath).size(), 1);
}

void TestTaskChatFiles::dropOversizedAndUnreadable()
{
    TaskChat *chat = open();
    const QString locked = makeFile(u"locked.txt"_s, 3);
    QFile::setPermissions(locked, QFileDevice::Permissions{});
    // Permissions do not stop root, so the expectations depend on a real attempt to open the file.
    // When it does open, it is uploaded and the count below is 1 instead of 0.
    const bool canLock = !QFile(locked).open(QIODevice::ReadOnly); // root reads everything
    // The unreadable file comes last, so its toast is the one left showing.
    await(Seam::dropToChat(*chat, {makeFile(u"huge.bin"_s, kTaskChatFileLimit + 1), locked}));
    if (canLock)
        QCOMPARE(shownToast(screen.get()), u"Не удалось прочитать файл"_s);
    QCOMPARE(env.server.requestsTo(kFilePath).size(), canLock ? 0 : 1);
    await(Seam::dropToChat(*chat, {makeFile(u"huge2.bin"_s, kTaskChatFileLimit + 1)}));
    QCOMPARE(shownToast(screen.get()), u"Файл больше 25 МБ — не поместится"_s);
    QTRY_COMPARE(env.server.requestsTo(kTaskPath).size(), 2); // a reload after each drop
}

void TestTaskChatFiles::dropWhileBusyIsIgnored()
{
    TaskChat *chat = open();
    // The held answer keeps the sending unfinished, and with it the card busy, until release()
    // below.
    env.server.on("POST", kTaskPath + u"/chat"_s, Answer::json(QJsonObject{{u"ok"_s, true}}).held(u"send"_s));
    chat->input()->setPlainText(u"сообщение"_s);
    auto sending = Seam::sendChat(*chat);
    // Checked with no event loop in between: the card has to become busy before sendChat() first
    // suspends.
    QVERIFY(screen->isBusy());
    await(Seam::dropToChat(*chat, {makeFile(u"a.txt"_s, 3)}));
    QVERIFY(env.server.requestsTo(kFilePath).isEmpty());
    QCOMPARE(shownToast(screen.get()), QString());
    // The request must have reached the server before it can be released; awaiting the sending
    // afterwards lets it end while the card still exists.
    QTRY_COMPARE(env.server.heldCount(u"send"_s), 1);
    env.server.release(u"send"_s);
    await(std::move(sending));
}

void TestTaskChatFiles::screenshotAsked_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("sent") << u"Отправить"_s << true;
    QTest::newRow("cancelled") << u"Отмена"_s << false;
}

void TestTaskChatFiles::screenshotAsked()
{
    QFETCH(QString, answer);
    QFETCH(bool, sent);
    TaskChat *chat = open();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    chat->input()->setFocus();
    QTest::keyClick(chat->input(), Qt::Key_V, Qt::ControlModifier);
    ScreenshotDialog *dialog = nullptr;
    // The assignment is repeated on each poll until the dialog appears; the inner parentheses mark
    // it as intended.
    QTRY_VERIFY((dialog = shownDialog<ScreenshotDialog>()));
    const QString meta = dialog->findChild<QLabel *>(u"meta"_s)->text();
    QVERIFY2(meta.startsWith(u"Скриншот "_s) && meta.contains(u".png  ·  "_s), qPrintable(meta));
    QVERIFY(pressDialogButton(dialog, answer));
    QTRY_VERIFY(!shownDialog<ScreenshotDialog>());
    if (sent) {
        QTRY_COMPARE(shownToast(screen.get()), u"Скриншот отправлен"_s);
        const QJsonObject body = env.server.lastRequest(kFilePath)->json();
        QVERIFY(body.value(u"fileName"_s).toString().startsWith(u"Скриншот "_s));
        // The upload is decoded back into a picture, so this checks that the bytes form a readable
        // image of 40 by 30, not the colour of its pixels.
        QVERIFY(
            QImage::fromData(QByteArray::fromBase64(body.value(u"base64"_s).toString().toLatin1())).size() ==
            image.size());
        QTRY_COMPARE(env.server.requestsTo(kTaskPath).size(), 1);
    } else {
        // Gives the event loop one turn, so that an upload wrongly started after the cancel could
        // show up.
        QTest::qWait(0);
        QVERIFY(env.server.requestsTo(kFilePath).isEmpty());
        QCOMPARE(shownToast(screen.get()), QString());
    }
}

void TestTaskChatFiles::screenshotOverTheLimit()
{
    QVERIFY(open());
    // Calls the function with raw bytes, which need not be a picture: the size alone decides, and
    // it does so before any question is shown.
    const bool sent = await(pasteScreenshotToTaskChat(screen.get(), kId, TaskFixture::kBuyer,
                                                      QByteArray(kTaskChatFileLimit + 1, 'x'), u"s.png"_s));
    QVERIFY(!sent);
    QCOMPARE(shownToast(screen.get()), u"Скриншот больше 25 МБ — не поместится."_s);
    QVERIFY(!shownDialog<ScreenshotDialog>());
    QVERIFY(env.server.requestsTo(kFilePath).isEmpty());
}

void TestTaskChatFiles::noPictureForTheRightClick()
{
    TaskChat *chat = open();
    // Text in the clipboard makes it non-empty yet without an image, the case that both ways of
    // pasting have to tell apart.
    QApplication::clipboard()->setText(u"только текст"_s);
    QAbstractButton *attach = shownButton(chat, u"attach"_s);
    QVERIFY(attach);
    rightClickMenu(attach); // no menu: the right click asks for a screenshot
    QTRY_COMPARE(
        shownToast(screen.get()),
        u"В буфере обмена нет картинки. Сделайте скриншот — например, Win+Shift+S — и вставьте снова."_s);
    // Ctrl+V with text alone pastes the text and asks nothing.
    chat->input()->setFocus();
    QTest::keyClick(chat->input(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(chat->input()->toPlainText(), u"только текст"_s);
    QVERIFY(!shownDialog<ScreenshotDialog>());
}

// The class with Q_OBJECT is defined in a .cpp, so its generated code is included after it.
QTEST_MAIN(TestTaskChatFiles)
#include "tst_task_chat_files.moc"

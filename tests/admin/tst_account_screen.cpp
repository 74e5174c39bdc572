/*
 * Drives a real AccountScreen against a local server with scripted answers, and judges it by its
 * toasts, the state of its widgets and the requests the server recorded. A test registers its
 * answers first and opens the screen second, because opening it starts the read of the name. The
 * server, ApiClient::avatarVersions and AppSession::displayName outlive a single test, and so does
 * the knowledge that an account's password change went without an answer. Hence init() resets part
 * of this state, and the last password test uses an account of its own.
 */
#include "admin/account_screen.h"
#include "core/net/action.h"
#include "core/session/app_session.h"
#include "core/session/avatar_api.h"
#include "core/ui/message_bars.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {} // namespace

class TestAccountScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Runs after a failed check too. Deleting through the QPointer also clears it, and deleting a
    // null one does nothing.
    void cleanup() { delete m_screen; }
    void nameLockedUntilRead();
    void nameSaved();
    void avatarSizeEdges_data();
    void avatarSizeEdges();
    void passwordChecksInOrder_data();
    void passwordChecksInOrder();
    void passwordFailureKeepsFields();
    void droppedAfterStored_data();
    void droppedAfterStored();
    void passwordWithoutAnswerIsUnknown();
    void passwordSentAgainAfterItWentThrough();
    void nameOutHoldsAReopenedScreen();

private:
    AccountScreen *open();
    void typePasswords(const QString &current, const QString &fresh, const QString &repeat);

    // No test here waits for a time-out, and sending 8 MiB on a loaded machine outlasts the usual cap: the
    // program's own time-outs stand.
    TestEnv env{std::chrono::milliseconds(0)};
    QPointer<AccountScreen> m_screen;
};

void TestAccountScreen::init()
{
    // The map is static: without this, a version left by one test or row, such as 5 or 9, would
    // still be there when the next screen opens.
    ApiClient::avatarVersions.clear();
    env.server.clearRequests();
    // A good read of the name by default. A test that needs a failing or changing one registers
    // its own before open().
    env.server.on("GET", u"/me/name"_s, okAnswer({{u"first"_s, u"Иван"_s}, {u"last"_s, u"Петров"_s}}));
}

AccountScreen *TestAccountScreen::open()
{
    // The screen has no parent and cleanup() deletes only the one held in m_screen, so call this
    // once in a test.
    m_screen = new AccountScreen(u"me@q"_s);
    m_screen->resize(700, 900);
    // A child reports isVisible() only while its window is shown, and nameLockedUntilRead() relies
    // on that.
    m_screen->show();
    return m_screen;
}

void TestAccountScreen::typePasswords(const QString &current, const QString &fresh, const QString &repeat)
{
    m_screen->findChild<QLineEdit *>(u"current"_s)->setText(current);
    m_screen->findChild<QLineEdit *>(u"new"_s)->setText(fresh);
    m_screen->findChild<QLineEdit *>(u"repeat"_s)->setText(repeat);
}

void TestAccountScreen::nameLockedUntilRead()
{
    env.server.on("GET", u"/me/name"_s, Answer::raw("<html/>", "text/html", 500));
    open();
    auto *save = m_screen->findChild<QPushButton *>(u"saveName"_s);
    // Checked without waiting: the test has not run the event loop since open(), so the answer
    // cannot have been taken yet.
    QCOMPARE(save->text(), u"Загружаю…"_s);
    QVERIFY(!save->isEnabled());
    // Once the read has failed, nothing says it is still loading: the failure is said, with «Повторить».
    auto *warning = m_screen->findChild<QLabel *>(u"nameFailedText"_s);
    QTRY_VERIFY(warning->isVisible());
    QVERIFY(warning->text().startsWith(u"Не удалось прочитать имя"_s));
    QCOMPARE(save->text(), u"Сохранить имя"_s);
    QVERIFY(!save->isEnabled());
    // The search also brings the password fields; the placeholders pick out the two that belong to
    // the name.
    for (QLineEdit *field : m_screen->findChildren<QLineEdit *>())
        if (field->placeholderText() == u"Имя" || field->placeholderText() == u"Фамилия")
            QVERIFY(!field->isEnabled());
    env.server.on("GET", u"/me/name"_s, okAnswer({{u"first"_s, u"Иван"_s}, {u"last"_s, u"Петров"_s}}));
    m_screen->findChild<QPushButton *>(u"nameRetry"_s)->click();
    QTRY_VERIFY(save->isEnabled());
    QVERIFY(!warning->isVisible());
}

void TestAccountScreen::nameSaved()
{
    env.server.on("POST", u"/me/name"_s, okAnswer({{u"displayName"_s, u"Иван П."_s}}));
    open();
    auto *save = m_screen->findChild<QPushButton *>(u"saveName"_s);
    // The caption changes from «Загружаю…» once the read is over, so the fields are typed into
    // only after the server's name has arrived.
    QTRY_COMPARE(save->text(), u"Сохранить имя"_s);
    for (QLineEdit *field : m_screen->findChildren<QLineEdit *>())
        if (field->placeholderText() == u"Имя" || field->placeholderText() == u"Фамилия")
            field->setText(u"  "_s);
    save->click();
    QTRY_COMPARE(shownToast(m_screen),
                 u"Имя сохранено. У других оно появится после того, как они зайдут заново."_s);
    // The two spaces typed into each field arrive as empty strings: the names are trimmed, and
    // empty ones are still sent. The body is compared as raw text, so the order of the keys counts
    // too.
    QCOMPARE(env.server.lastRequest(u"/me/name"_s)->body, R"({"actorEmail":"me@q","first":"","last":""})");
    // The name shown in the session is the one the server answered with, not one put together from
    // the fields.
    QCOMPARE(AppSession::displayName, u"Иван П."_s);
    // A refusal code the screen has no words for: the toast falls back to the general sentence and
    // does not show the code.
    env.server.on("POST", u"/me/name"_s, refusal(u"boom"_s));
    save->click();
    QTRY_COMPARE(shownToast(m_screen), u"Не удалось сохранить имя."_s);
}

void TestAccountScreen::avatarSizeEdges_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sent");
    // 8 × 1024 × 1024 = 8 388 608 bytes. The limit itself still passes, and one byte more is
    // refused.
    QTest::newRow("exactly 8 MiB") << qint64(8'388'608) << true;
    QTest::newRow("one byte more") << qint64(8'388'609) << false;
}

void TestAccountScreen::avatarSizeEdges()
{
    QFETCH(qint64, size);
    QFETCH(bool, sent);
    const QString path = env.dir.filePath(u"pic.png"_s);
    {
        // WriteOnly empties what the row before left under the same name, and resize() fills the
        // file with zeros up to the size. The block closes the file before the screen reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    RecordingFileDialogs dialogs;
    dialogs.answers.enqueue({path});
    // Registered for the refused row as well, so that a missing request there comes from the
    // screen's own check.
    env.server.on("POST", u"/user/avatar"_s, okAnswer({{u"ver"_s, 5}}));
    open();
    m_screen->findChild<QPushButton *>(u"pickAvatar"_s)->click();
    if (sent) {
        // Encoding and sending 8 MiB takes seconds in a debug or sanitised build on a loaded machine.
        QTRY_COMPARE(shownToast(m_screen), u"Фото обновлено"_s);
        QCOMPARE(env.server.lastRequest(u"/user/avatar"_s)->json().value(u"fileName").toString(),
                 u"pic.png"_s);
        QCOMPARE(ApiClient::avatarVersions.value(u"me@q"_s), 5);
        QVERIFY(m_screen->findChild<QPushButton *>(u"removeAvatar"_s));
    } else {
        // No wait here: the size is checked within the click itself, before anything could be
        // sent.
        QCOMPARE(shownToast(m_screen), u"Файл больше 8 МБ. Возьмите фото полегче."_s);
        QVERIFY(!env.server.lastRequest(u"/user/avatar"_s));
    }
}

void TestAccountScreen::passwordChecksInOrder_data()
{
    QTest::addColumn<QStringList>("typed"); // current, new, repeat
    QTest::addColumn<QString>("message");
    // Empty fields break the length rule as well, and the new password equals the old one. The
    // missing current password must be named first.
    QTest::newRow("all empty") << QStringList{u""_s, u""_s, u""_s} << u"Введите текущий пароль."_s;
    // «ab» is too short and also differs from «xy»; the length is told before the mismatch.
    QTest::newRow("two characters") << QStringList{u"old"_s, u"ab"_s, u"xy"_s}
                                    << u"Новый пароль слишком короткий (минимум 3 символа)."_s;
    QTest::newRow("differ") << QStringList{u"old"_s, u"abc"_s, u"abd"_s} << u"Новые пароли не совпадают."_s;
    QTest::newRow("same as old") << QStringList{u"abc"_s, u"abc"_s, u"abc"_s}
                                 << u"Новый пароль совпадает со старым."_s;
    // If the passwords were trimmed, «abc » would become «abc», match the repeat and give the
    // "same as old" message. The mismatch proves that the space counts.
    QTest::newRow("spaces kept") << QStringList{u"abc"_s, u"abc "_s, u"abc"_s}
                                 << u"Новые пароли не совпадают."_s;
}

void TestAccountScreen::passwordChecksInOrder()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    open();
    typePasswords(typed[0], typed[1], typed[2]);
    m_screen->findChild<QPushButton *>(u"changePassword"_s)->click();
    QCOMPARE(shownToast(m_screen), message);
    // Relies on init() having cleared the recorded requests, as the rows share one server.
    QVERIFY(!env.server.lastRequest(u"/account/change-password"_s));
}

void TestAccountScreen::passwordFailureKeepsFields()
{
    env.server.on("POST", u"/account/change-password"_s, refusal(u"wrong_old"_s));
    open();
    typePasswords(u"old"_s, u"abc"_s, u"abc"_s);
    // Return in the last field sends the form just as the button does.
    QTest::keyClick(m_screen->findChild<QLineEdit *>(u"repeat"_s), Qt::Key_Return);
    QTRY_COMPARE(shownToast(m_screen), u"Текущий пароль неверный."_s);
    QCOMPARE(env.server.lastRequest(u"/account/change-password"_s)->json().value(u"newPassword").toString(),
             u"abc"_s);
    QCOMPARE(m_screen->findChild<QLineEdit *>(u"new"_s)->text(), u"abc"_s);
    env.server.on("POST", u"/account/change-password"_s, okAnswer());
    // Pressed again without retyping, since the refusal left the fields filled. No question comes
    // up either: a refusal is a known outcome, unlike a lost answer.
    m_screen->findChild<QPushButton *>(u"changePassword"_s)->click();
    QTRY_COMPARE(shownToast(m_screen), u"Пароль изменён."_s);
    QVERIFY(m_screen->findChild<QLineEdit *>(u"current"_s)->text().isEmpty());
    QVERIFY(m_screen->findChild<QLineEdit *>(u"repeat"_s)->text().isEmpty());
}

void TestAccountScreen::droppedAfterStored_data()
{
    // The path is the route that gets the POST and also picks the branch below. The expected toast
    // is the one of an ordinary success.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("done");
    QTest::newRow("name") << u"/me/name"_s
                          << u"Имя сохранено. У других оно появится после того, как они зайдут заново."_s;
    QTest::newRow("picture") << u"/user/avatar"_s << u"Фото обновлено"_s;
    QTest::newRow("picture removed") << u"/user/avatar/delete"_s << u"Фото удалено"_s;
}

// The server stores the change and the connection drops before its answer: the change is read back, said
// done, and sent once.
void TestAccountScreen::droppedAfterStored()
{
    QFETCH(QString, path);
    QFETCH(QString, done);
    Api::setTimeoutCap(TestTime::scaled(std::chrono::milliseconds(400)));
    // Puts back the zero that env was built with, even when a failed check returns early;
    // otherwise the short cap would reach the tests that follow.
    const auto restore = qScopeGuard([] { Api::setTimeoutCap(std::chrono::milliseconds(0)); });
    // Shared rather than a plain local, because the handlers that capture it stay with the server
    // after this function has returned.
    auto stored = std::make_shared<bool>(false);
    const bool removal = path.endsWith(u"/delete"_s);
    env.server.on("POST", path, [stored](const LocalServer::Request &) {
        *stored = true;
        return Answer::cutShort({});
    });
    env.server.on("GET", u"/me/name"_s, [stored, path](const LocalServer::Request &) {
        // The new name is served only once the POST to this path was stored; in the picture rows
        // the name stays as it was.
        const bool renamed = *stored && path == u"/me/name"_s;
        return okAnswer({{u"first"_s, renamed ? u"Пётр"_s : u"Иван"_s},
                         {u"last"_s, u"Петров"_s},
                         {u"displayName"_s, renamed ? u"Пётр П."_s : u"Иван П."_s}});
    });
    env.server.on("GET", u"/user/avatars"_s, [stored, removal](const LocalServer::Request &) {
        // A removal starts with a picture and ends without one: true != false, then true != true.
        // An upload goes the other way: false != false, then false != true. The version is 4
        // before the change and 9 after it.
        const bool has = removal != *stored;
        return okAnswer({{u"versions"_s, has ? QJsonObject{{u"me@q"_s, *stored ? 9 : 4}} : QJsonObject()}});
    });
    // The screen must know of a picture from the start to offer its removal; 4 is the version the
    // server reports too.
    if (removal)
        ApiClient::avatarVersions.insert(u"me@q"_s, 4);
    const QString picture = env.dir.filePath(u"pic.png"_s);
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG");
    // QFile buffers its writes and this object lives until the end of the test, so the bytes must
    // be flushed before the upload reads them.
    file.close();
    RecordingFileDialogs dialogs;
    dialogs.answers.enqueue({picture});
    open();
    if (path == u"/me/name"_s) {
        auto *save = m_screen->findChild<QPushButton *>(u"saveName"_s);
        QTRY_COMPARE(save->text(), u"Сохранить имя"_s);
        for (QLineEdit *field : m_screen->findChildren<QLineEdit *>())
            if (field->placeholderText() == u"Имя")
                field->setText(u"Пётр"_s);
        save->click();
        QVERIFY(!save->isEnabled());
    } else if (removal) {
        m_screen->findChild<QPushButton *>(u"removeAvatar"_s)->click();
        QDialog *question = nullptr;
        // The macro evaluates the assignment again on each try until a dialog is up. The inner
        // parentheses mark the assignment as meant.
        QTRY_VERIFY((question = shownDialog()));
        QVERIFY(pressDialogButton(question, u"Удалить"_s));
    } else {
        m_screen->findChild<QPushButton *>(u"pickAvatar"_s)->click();
    }
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(m_screen), done, TestTime::ceilingMs());
    const QList<LocalServer::Request> sent = env.server.requestsTo(path);
    // Only POSTs are counted, because the name is read and saved under the same path. Two of them
    // would mean that the change was sent again instead of being read back.
    QCOMPARE(std::count_if(sent.cbegin(), sent.cend(), [](const auto &r) { return r.method == "POST"; }), 1);
    if (path == u"/me/name"_s)
        QCOMPARE(AppSession::displayName, u"Пётр П."_s);
    else
        QCOMPARE(ApiClient::avatarVersions.value(u"me@q"_s), removal ? 0 : 9);
}

// No read shows a password: a change without an answer is told plainly as maybe made, and another press asks
// before sending it again.
void TestAccountScreen::passwordWithoutAnswerIsUnknown()
{
    env.server.on("POST", u"/account/change-password"_s, Answer::cutShort({}));
    open();
    typePasswords(u"old"_s, u"abc"_s, u"abc"_s);
    m_screen->findChild<QPushButton *>(u"changePassword"_s)->click();
    const QString unknown = Api::outcomeWords(Api::Outcome::Unknown, Api::Failure{}, u"account.password"_s);
    QTRY_COMPARE(shownToast(m_screen), unknown);
    // The expected toast comes from the program's own function, so this pins a part of the wording
    // independently.
    QVERIFY(unknown.contains(u"возможно, всё записано"_s));
    QCOMPARE(m_screen->findChild<QLineEdit *>(u"new"_s)->text(), u"abc"_s);
    m_screen->findChild<QPushButton *>(u"changePassword"_s)->click();
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(questionText(question).startsWith(u"Отправить ещё раз?"_s));
    QVERIFY(pressDialogButton(question, u"Отмена"_s));
    QTRY_VERIFY(!shownDialog());
    // Only the first press reached the server: the second one stopped at the question, and the
    // question was cancelled.
    QCOMPARE(env.server.requestsTo(u"/account/change-password"_s).size(), 1);
}

// The first change went through without an answer; sent again after the question, the old password no longer
// fits. That refusal is not the only word: the first change may be what the server holds.
void TestAccountScreen::passwordSentAgainAfterItWentThrough()
{
    auto changed = std::make_shared<bool>(false);
    env.server.on("POST", u"/account/change-password"_s, [changed](const LocalServer::Request &) {
        // std::exchange() returns the old value and sets the flag: the first POST sees false and
        // loses its answer, later ones see true and are refused.
        if (std::exchange(*changed, true))
            return refusal(u"wrong_old"_s);
        return Answer::cutShort({});
    });
    // An account of its own: the one of the other tests is left unknown by them.
    m_screen = new AccountScreen(u"again@q"_s);
    m_screen->show();
    // Works on m_screen, which is why the screen was stored there although open() did not build
    // it; cleanup() deletes it the same way.
    typePasswords(u"old"_s, u"abc"_s, u"abc"_s);
    auto *change = m_screen->findChild<QPushButton *>(u"changePassword"_s);
    change->click();
    QTRY_COMPARE(shownToast(m_screen),
                 Api::outcomeWords(Api::Outcome::Unknown, Api::Failure{}, u"account.password"_s));
    change->click();
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(pressDialogButton(question, u"Отправить ещё раз"_s));
    // The space after the full stop matters: it shows that more text follows, unlike the bare
    // refusal expected at the end.
    QTRY_VERIFY(shownToast(m_screen).startsWith(u"Текущий пароль неверный. "_s));
    QVERIFY(shownToast(m_screen).contains(u"могла уже пройти: посмотрите при следующем входе"_s));
    QCOMPARE(env.server.requestsTo(u"/account/change-password"_s).size(), 2);
    // A plain wrong password later is said as it is.
    change->click();
    // The third request arrives without a question being answered: the refusal has settled the
    // outcome of the second.
    QTRY_COMPARE(env.server.requestsTo(u"/account/change-password"_s).size(), 3);
    QTRY_COMPARE(shownToast(m_screen), u"Текущий пароль неверный."_s);
}

// While the name is out, the account opened again shows it being saved and sends nothing.
void TestAccountScreen::nameOutHoldsAReopenedScreen()
{
    env.server.on("POST", u"/me/name"_s, okAnswer({{u"displayName"_s, u"Иван П."_s}}).held(u"name"_s));
    open();
    auto *save = m_screen->findChild<QPushButton *>(u"saveName"_s);
    QTRY_VERIFY(save->isEnabled());
    save->click();
    QTRY_COMPARE(env.server.requestsTo(u"/me/name"_s).size(), 2); // the read and the save
    // Nothing in the test links the two screens except the account's e-mail, so the save in
    // progress must be known per account.
    AccountScreen again(u"me@q"_s);
    again.show();
    auto *secondSave = again.findChild<QPushButton *>(u"saveName"_s);
    QTRY_COMPARE(secondSave->text(), u"Сохраняю…"_s);
    QVERIFY(!secondSave->isEnabled());
    // click() on a disabled button does nothing. Were a second save sent after all, the last count
    // would be 4 instead of 3.
    secondSave->click();
    QCOMPARE(env.server.release(u"name"_s), 1);
    QTRY_COMPARE(secondSave->text(), u"Сохранить имя"_s);
    QCOMPARE(env.server.requestsTo(u"/me/name"_s).size(), 3); // the second screen's read alone
}

// The screen consists of widgets, so the test needs the QApplication this macro creates. The class
// is declared in a .cpp, hence the .moc include after it.
QTEST_MAIN(TestAccountScreen)
#include "tst_account_screen.moc"

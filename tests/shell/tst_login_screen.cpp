/*
 * Drives the login screen inside a navigator window against a local server with scripted answers,
 * then checks what is sent, shown, stored and opened. Before every data row the session, the two
 * main routes, the credential store and the saved login keys return to a known state. A test
 * therefore sets its own answer, preferences or credentials first and only then builds the screen,
 * which it works through child widgets found by object name. Results that come through the event
 * loop are awaited with the QTRY macros. The environment is shared by the whole run, while the
 * window and its screen last for one row.
 */
#include "core/net/server_config.h"
#include "core/platform/preferences.h"
#include "core/session/app_session.h"
#include "core/ui/message_bars.h"
#include "core/ui/message_bars_seam.h"
#include "core/ui/navigator.h"
#include "shell/home_screen.h"
#include "shell/login_clock.h"
#include "shell/login_screen.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Being nested in LoginScreen, this type has a member's access rights, so a test can ask for the
// layout state without a friend declaration for the test class.
struct LoginScreen::TestSeam
{
    static bool isWideLayout(const LoginScreen &screen) { return screen.isWideLayout(); }
};

namespace {

// An accepted login. Rights with no key here must end up not granted: the success test expects
// canViewProd and canCashView to be false though the answer names neither.
Answer loginOk()
{
    return Answer::json(QJsonObject{{u"ok"_s, true},
                                    {u"userId"_s, 5},
                                    {u"can_view_supply"_s, true},
                                    {u"can_manage_supply"_s, true},
                                    {u"can_hr_tab"_s, true},
                                    {u"can_view_hr_pay"_s, true},
                                    {u"can_hr_official"_s, true},
                                    {u"superAdmin"_s, false}});
}

} // namespace

// Qt Test runs the private slots in declaration order, with init() and cleanup() around each data
// row; a slot ending in _data only feeds rows to its namesake. A new test has to be declared in
// that section to run at all.
class TestLoginScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyFieldsRefused_data();
    void emptyFieldsRefused();
    void sendsTrimmedLoginAndPasswordAsTyped();
    void busyIgnoresSecondSubmit();
    void submitWhileFinishingIsIgnored();
    void errorMessages_data();
    void errorMessages();
    void errorsQueueBehindEachOther();
    void successfulLoginFillsSessionAndOpensHome();
    void keysAfterTheLoginLeaveThePersonIn_data();
    void keysAfterTheLoginLeaveThePersonIn();
    void clearedBoxForgetsAnotherUser();
    void rememberedLoginFillsForm();
    void keysGoToTheLoginFieldAtOnce_data();
    void keysGoToTheLoginFieldAtOnce();
    void legacyPasswordMovesToProtectedStore_data();
    void legacyPasswordMovesToProtectedStore();
    void noSecretServiceNeverStoresPasswordInClear();
    void slowKeychainLeavesTypedFieldsAlone();
    void narrowWindowShowsCompactHeader();
    void secureFooterOnlyOverHttps_data();
    void secureFooterOnlyOverHttps();
    void eyeTogglesPassword();
    void clockTexts_data();
    void clockTexts();

private:
    void open();
    void openOverBackdrop();
    // findChild() gives null for an unknown name and the callers do not check, so these object
    // names must match the screen's. The three finders also need a living screen: once the home
    // screen has taken over, `screen` turns null.
    QLineEdit *edit(const QString &name) const { return screen->findChild<QLineEdit *>(name); }
    QCheckBox *rememberBox() const { return screen->findChild<QCheckBox *>(u"remember"_s); }
    QPushButton *submitButton() const { return screen->findChild<QPushButton *>(u"submit"_s); }
    void fill(const QString &login, const QString &password);
    QString shownError() const;

    // Lives as long as the fixture, so whatever a test changes in it stays until init() or
    // cleanup() puts it back.
    TestEnv env{500ms};
    std::unique_ptr<Navigator> navigator;
    // Turns null by itself when the screen is destroyed, which the success test waits for; a raw
    // pointer would dangle there.
    QPointer<LoginScreen> screen;
};

void TestLoginScreen::init()
{
    // The session fields are static and would otherwise carry one test's login into the next.
    AppSession::reset();
    // Some tests expect no request at all or exactly one, so the record has to start empty.
    env.server.clearRequests();
    // Set again for each row because tests replace these two routes with delayed, held or failing
    // answers.
    env.server.on("POST", u"/login"_s, loginOk());
    env.server.on("GET", u"/me/name"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"displayName"_s, u"Иван Петров"_s}}));
    // A fresh store drops more than the password: the read and write counts, the read gate and the
    // unavailable flag set by earlier tests go with it.
    env.credentials = MemoryCredentialStore();
    // Only these three keys are cleared; a test that saves under another key has to remove it
    // itself.
    for (const char *key : {"remember_me", "saved_login", "saved_pass"})
        Preferences::remove(QString::fromLatin1(key));
}

void TestLoginScreen::cleanup()
{
    // The window goes first, so no screen of the finished test is alive when the address changes
    // back.
    navigator.reset();
    // Undone here rather than in the test that overrides it, because a failed check returns from
    // that test early.
    ServerConfig::overrideBaseUrl(env.server.baseUrl());
}

void TestLoginScreen::open()
{
    navigator = std::make_unique<Navigator>();
    screen = new LoginScreen;
    navigator->push(screen);
    // Wide enough for the two-part layout: narrowWindowShowsCompactHeader() counts on the brand
    // panel being visible right after open().
    navigator->resize(1280, 800);
    navigator->show();
    // A failure here returns from open() only; the calling test goes on with its next line,
    // already marked as failed.
    QVERIFY(QTest::qWaitForWindowExposed(navigator.get(), TestTime::ceilingMs()));
}

// As the program starts: the window shows a plain first frame, and the login screen replaces it.
void TestLoginScreen::openOverBackdrop()
{
    navigator = std::make_unique<Navigator>();
    navigator->push(new QWidget);
    navigator->resize(1280, 800);
    navigator->show();
    QVERIFY(QTest::qWaitForWindowExposed(navigator.get()));
    // Made only once the window is on screen, so the focus has to come with the replacement and
    // cannot rely on the window's first show.
    screen = new LoginScreen;
    navigator->replace(screen);
}

void TestLoginScreen::fill(const QString &login, const QString &password)
{
    // setText() replaces whatever stands in the field, remembered values included, and emits
    // textChanged but not textEdited as real typing would.
    edit(u"login"_s)->setText(login);
    edit(u"password"_s)->setText(password);
}

QString TestLoginScreen::shownError() const
{
    // No bar gives an empty string, so a QTRY comparison can keep polling until the message
    // appears.
    const MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

void TestLoginScreen::emptyFieldsRefused_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::newRow("both empty") << QString() << QString();
    // A login of spaces counts as empty. A password of spaces does not, as
    // sendsTrimmedLoginAndPasswordAsTyped() shows.
    QTest::newRow("login of spaces") << u"   "_s << u"secret"_s;
    QTest::newRow("password empty") << u"ivan@plant.ru"_s << QString();
}

void TestLoginScreen::emptyFieldsRefused()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    open();
    fill(login, password);
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    // Compared without waiting: the refusal has to happen within the click itself, before anything
    // is sent.
    QCOMPARE(shownError(), u"Введите логин и пароль."_s);
    QVERIFY(!screen->isBusy());
    QVERIFY(env.server.requests().isEmpty());
}

void TestLoginScreen::sendsTrimmedLoginAndPasswordAsTyped()
{
    open();
    fill(u"  ivan@plant.ru "_s, u"   "_s);
    QTest::keyClick(edit(u"password"_s), Qt::Key_Return);
    // Waits until the request is recorded, since the next line dereferences it.
    QTRY_VERIFY(env.server.lastRequest(u"/login"_s));
    // A comparison byte for byte: the login loses its outer spaces, the three spaces of the
    // password stay, and the JSON is compact with the login first.
    QCOMPARE(env.server.lastRequest(u"/login"_s)->body,
             QByteArray(R"({"login":"ivan@plant.ru","password":"   "})"));
}

void TestLoginScreen::busyIgnoresSecondSubmit()
{
    // The delay keeps the screen busy while the checks and the second submits below run.
    env.server.on("POST", u"/login"_s, loginOk().after(200ms));
    open();
    fill(u"ivan@plant.ru"_s, u"secret"_s);
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QVERIFY(screen->isBusy());
    QVERIFY(!submitButton()->isEnabled());
    QVERIFY(!rememberBox()->isEnabled());
    // The login field stays usable while the button is disabled, so Return can still arrive
    // through it; that is the way the next two key presses try to submit again.
    QVERIFY(!edit(u"login"_s)->isReadOnly() && edit(u"login"_s)->isEnabled());
    QTest::keyClick(edit(u"login"_s), Qt::Key_Return);
    QTest::keyClick(edit(u"password"_s), Qt::Key_Enter);
    QTRY_VERIFY(qobject_cast<HomeScreen *>(navigator->top()));
    // Counted after the home screen has opened, so a repeated login sent in the meantime would
    // show up here.
    QCOMPARE(env.server.requestsTo(u"/login"_s).size(), 1);
}

// After a successful answer the button looks ready again while the name and the supplier index load; a second
// press then must not log in (and start the per-user services) once more.
void TestLoginScreen::submitWhileFinishingIsIgnored()
{
    // Holding back the name answer freezes the screen between the accepted login and the home
    // screen, the very stretch this test needs.
    env.server.on("GET", u"/me/name"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"displayName"_s, u"Иван"_s}}).held(u"name"_s));
    open();
    fill(u"ivan@plant.ru"_s, u"secret"_s);
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTRY_VERIFY(!screen->isBusy());
    QVERIFY(qobject_cast<HomeScreen *>(navigator->top()) == nullptr);
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTest::keyClick(edit(u"password"_s), Qt::Key_Return);
    // Makes sure the name request has reached the server, so that release() has something to let
    // go. A count of 1 also shows the extra submits had not brought a second one.
    QTRY_COMPARE(env.server.heldCount(u"name"_s), 1);
    env.server.release(u"name"_s);
    QTRY_VERIFY(qobject_cast<HomeScreen *>(navigator->top()));
    QCOMPARE(env.server.requestsTo(u"/login"_s).size(), 1);
}

void TestLoginScreen::errorMessages_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    // The rows take three different ways to a message: an error code named in JSON, a body that is
    // not JSON, where the status goes into the text (502 gives "код 502"), and no answer at all.
    QTest::newRow("wrong password") << Answer::json(QJsonObject{{u"ok"_s, false},
                                                                {u"error"_s, u"invalid_credentials"_s}},
                                                    401)
                                    << u"Неверный логин или пароль."_s;
    QTest::newRow("HTML 502") << Answer::raw("<html/>", "text/html", 502) << u"Ошибка входа (код 502)."_s;
    QTest::newRow("no answer") << Answer::none()
                               << u"Не удалось связаться с сервером. Проверьте интернет-соединение."_s;
}

void TestLoginScreen::errorMessages()
{
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    env.server.on("POST", u"/login"_s, answer);
    open();
    fill(u"ivan@plant.ru"_s, u"wrong"_s);
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTRY_COMPARE(shownError(), message);
    // After a failure the form must be ready for another try, with both fields as typed and the
    // same screen on top.
    QVERIFY(!screen->isBusy());
    QVERIFY(submitButton()->isEnabled());
    QCOMPARE(edit(u"login"_s)->text(), u"ivan@plant.ru"_s);
    QCOMPARE(edit(u"password"_s)->text(), u"wrong"_s);
    QCOMPARE(navigator->top(), screen.data());
    // init() removed this key, so finding it would mean that a refused login had written the
    // remember choice.
    QVERIFY(!Preferences::contains(u"remember_me"_s));
}

void TestLoginScreen::errorsQueueBehindEachOther()
{
    open();
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    auto &bars = MessageBars::of(screen);
    QCOMPARE(bars.current()->message(), u"Введите логин и пароль."_s);
    // Two refusals make two messages: the first is on show and only the second waits, hence 1 and
    // not 2.
    QCOMPARE(MessageBars::TestSeam::queuedCount(bars), 1);
    QCOMPARE(bars.durationMs(), 4000);
}

void TestLoginScreen::successfulLoginFillsSessionAndOpensHome()
{
    // A stale name, so that the check below proves the login replaced it with the one from the
    // server.
    AppSession::displayName = u"Прежний"_s;
    open();
    // Mixed case with outer spaces: the checks below expect the spaces gone and the capitals kept.
    fill(u" Ivan@Plant.ru "_s, u"secret"_s);
    QTest::mouseClick(rememberBox(), Qt::LeftButton);
    QVERIFY(rememberBox()->isChecked());
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<HomeScreen *>(navigator->top()));
    // Waited for separately, as the old screen may be destroyed a little after the home screen
    // appears.
    QTRY_VERIFY(!screen);
    // The home screen takes the login screen's place instead of lying over it, so nothing is left
    // to go back to.
    QCOMPARE(navigator->depth(), 1);

    auto *home = qobject_cast<HomeScreen *>(navigator->top());
    QCOMPARE(home->email(), u"Ivan@Plant.ru"_s);
    QVERIFY(home->rights().canViewSupply && home->rights().canManageSupply && home->rights().canViewHrPay);
    QVERIFY(!home->rights().superAdmin && !home->rights().canViewProd);

    QCOMPARE(AppSession::email, u"Ivan@Plant.ru"_s);
    QVERIFY(AppSession::canManageSupply && AppSession::canHrTab && AppSession::canViewHrPay);
    QVERIFY(!AppSession::superAdmin && !AppSession::canCashView);
    QCOMPARE(AppSession::displayName, u"Иван Петров"_s);

    // Avatar versions follow the login; the name is asked for the trimmed login; the supplier index comes
    // last.
    const QStringList ordered{u"/login"_s, u"/user/avatars"_s, u"/me/name"_s, u"/dict/supplier"_s};
    QStringList paths;
    // Other requests are skipped, so background traffic cannot upset the order, but a repeat of
    // one of the four would add an entry and fail. There is no wait: all four have to be in by the
    // time the login screen is gone.
    for (const auto &request : env.server.requests()) {
        if (ordered.contains(request.path))
            paths << request.path;
    }
    QCOMPARE(paths, ordered);
    QCOMPARE(env.server.lastRequest(u"/me/name"_s)->queryValue(u"actor"_s), u"Ivan@Plant.ru"_s);

    QCOMPARE(Preferences::value(u"remember_me"_s).toBool(), true);
    QCOMPARE(Preferences::value(u"saved_login"_s).toString(), u"Ivan@Plant.ru"_s);
    // With the box ticked, the choice and the login go to the preferences but the password only to
    // the credential store; the old preferences key must not come back.
    QCOMPARE(env.credentials.password, std::optional<QString>(u"secret"_s));
    QVERIFY(!Preferences::contains(u"saved_pass"_s));
}

void TestLoginScreen::keysAfterTheLoginLeaveThePersonIn_data()
{
    QTest::addColumn<int>("key");
    // Key_Return is the main Enter key; Key_Enter would be the one on the keypad.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// Enter or Space pressed right after the login, and again on each return to the home panel, never log out:
// the panel opens with the focus on no button that leaves.
void TestLoginScreen::keysAfterTheLoginLeaveThePersonIn()
{
    QFETCH(int, key);
    open();
    fill(u"ivan@plant.ru"_s, u"secret"_s);
    QTest::keyClick(edit(u"password"_s), Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<HomeScreen *>(navigator->top()));
    // The first round covers the arrival after the login, the second a return to the panel.
    for (int round = 0; round < 2; ++round) {
        QWidget *focused = navigator->focusWidget();
        QVERIFY(focused);
        // Enter or Space could press a focused button, so the focus must rest on something else.
        QVERIFY2(!qobject_cast<QAbstractButton *>(focused), qPrintable(focused->objectName()));
        QTest::keyClick(focused, Qt::Key(key));
        // Looks at the bottom of the stack, not the top, because the key may rightly have opened
        // another screen over the panel.
        QVERIFY(qobject_cast<HomeScreen *>(navigator->widget(0)));
        QCOMPARE(AppSession::email, u"ivan@plant.ru"_s);
        // Back to the panel from whatever the key opened.
        while (navigator->depth() > 1)
            navigator->pop();
    }
}

void TestLoginScreen::clearedBoxForgetsAnotherUser()
{
    // Leaves every trace of another user: the choice, the login, a password in the old key and one
    // in the credential store.
    Preferences::setValue(u"remember_me"_s, true);
    Preferences::setValue(u"saved_login"_s, u"other@plant.ru"_s);
    Preferences::setValue(u"saved_pass"_s, u"old"_s);
    env.credentials.password = u"other-secret"_s;
    open();
    // The remembered login must be in before the fields are overwritten. Typed first, they would
    // keep the box clear, as slowKeychainLeavesTypedFieldsAlone() expects, and the click below
    // would tick it instead.
    QTRY_COMPARE(edit(u"login"_s)->text(), u"other@plant.ru"_s);
    QVERIFY(rememberBox()->isChecked());
    fill(u"ivan@plant.ru"_s, u"secret"_s);
    // Clicks near the left edge, where the success test clicks the middle; both places have to
    // toggle the box.
    QTest::mouseClick(rememberBox(), Qt::LeftButton, {}, QPoint(8, rememberBox()->height() / 2));
    QVERIFY(!rememberBox()->isChecked());
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<HomeScreen *>(navigator->top()));
    // Logging in with the box clear removes the keys altogether instead of saving false, and
    // empties the credential store too.
    QVERIFY(!Preferences::contains(u"remember_me"_s));
    QVERIFY(!Preferences::contains(u"saved_login"_s));
    QVERIFY(!Preferences::contains(u"saved_pass"_s));
    QVERIFY(!env.credentials.password);
}

void TestLoginScreen::rememberedLoginFillsForm()
{
    Preferences::setValue(u"remember_me"_s, true);
    Preferences::setValue(u"saved_login"_s, u"ivan@plant.ru"_s);
    env.credentials.password = u"secret"_s;
    open();
    // The password comes from the credential store, which may answer late, so it is waited for.
    // The login and the box are then checked at once and must be in place no later than the
    // password.
    QTRY_COMPARE(edit(u"password"_s)->text(), u"secret"_s);
    QCOMPARE(edit(u"login"_s)->text(), u"ivan@plant.ru"_s);
    QVERIFY(rememberBox()->isChecked());
    // No automatic login. (The realtime side of an earlier test's session may still be asking its counts.)
    const auto requests = env.server.requests();
    QVERIFY(std::none_of(requests.cbegin(), requests.cend(),
                         [](const LocalServer::Request &request) { return request.path == u"/login"_s; }));
    // The login is there: the cursor waits for the password.
    QCOMPARE(navigator->focusWidget(), edit(u"password"_s));
}

void TestLoginScreen::keysGoToTheLoginFieldAtOnce_data()
{
    QTest::addColumn<bool>("overBackdrop");
    QTest::newRow("first screen") << false;
    QTest::newRow("replacing the first frame") << true;
}

void TestLoginScreen::keysGoToTheLoginFieldAtOnce()
{
    QFETCH(bool, overBackdrop);
    if (overBackdrop)
        openOverBackdrop();
    else
        open();
    // QApplication::focusWidget() is null while no window of the program is active, so activation
    // has to come before the check.
    navigator->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(navigator.get(), TestTime::ceilingMs()));
    QCOMPARE(QApplication::focusWidget(), edit(u"login"_s));
    // The keys go to whatever holds the focus, as a person's typing would, not to the field looked
    // up by name.
    QTest::keyClicks(QApplication::focusWidget(), u"ivan@plant.ru"_s);
    QCOMPARE(edit(u"login"_s)->text(), u"ivan@plant.ru"_s);
}

void TestLoginScreen::legacyPasswordMovesToProtectedStore_data()
{
    QTest::addColumn<bool>("remembered");
    // An optional, so that a store holding no password differs from one holding an empty one.
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("store empty: the old value moves") << true << std::optional<QString>() << u"old-pass"_s;
    QTest::newRow("store has one: it wins") << true << std::optional<QString>(u"new-pass"_s) << u"new-pass"_s;
    QTest::newRow("not remembered: removed, not moved") << false << std::optional<QString>() << QString();
}

void TestLoginScreen::legacyPasswordMovesToProtectedStore()
{
    QFETCH(bool, remembered);
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, shown);
    Preferences::setValue(u"remember_me"_s, remembered);
    Preferences::setValue(u"saved_login"_s, u"ivan@plant.ru"_s);
    Preferences::setValue(u"saved_pass"_s, u"old-pass"_s);
    env.credentials.password = stored;
    open();
    // The old key has to go in all three rows, even where its value is not used.
    QTRY_VERIFY(!Preferences::contains(u"saved_pass"_s));
    QTRY_COMPARE(edit(u"password"_s)->text(), shown);
    // With the box remembered, the store ends with the password shown: the moved old value in the
    // first row, its own newer one in the second. In the third it stays as empty as it began.
    QCOMPARE(env.credentials.password, remembered ? std::optional<QString>(shown) : stored);
}

void TestLoginScreen::noSecretServiceNeverStoresPasswordInClear()
{
    env.credentials.available = false;
    open();
    // An unusual password, so the search of the file below cannot hit on other text.
    fill(u"ivan@plant.ru"_s, u"very-secret-42"_s);
    rememberBox()->setChecked(true);
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<HomeScreen *>(navigator->top()));
    // Exactly one write was tried although the store is unavailable, so the test does reach the
    // point where a fallback could save the password elsewhere.
    QCOMPARE(env.credentials.writes, 1);
    QCOMPARE(Preferences::value(u"saved_login"_s).toString(), u"ivan@plant.ru"_s);
    // Reads the raw file instead of asking for one key, so the password in plain text would be
    // found under any name.
    QFile file(env.dir.filePath(u"preferences.ini"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("very-secret-42"));
}

void TestLoginScreen::slowKeychainLeavesTypedFieldsAlone()
{
    Preferences::setValue(u"remember_me"_s, true);
    Preferences::setValue(u"saved_login"_s, u"other@plant.ru"_s);
    env.credentials.password = u"other-secret"_s;
    // The gate holds the store's answer until open() is called on it, which fixes the order: the
    // read starts, the person types, the answer arrives.
    env.credentials.readGate = std::make_unique<ReadGate>();
    open();
    fill(u"ivan@plant.ru"_s, u"secret"_s);
    env.credentials.readGate->open();
    QTRY_COMPARE(env.credentials.readsAnswered, 1);
    // Lets an answer still queued in the event loop reach the screen; without this the checks
    // could pass before it had a chance to overwrite the fields.
    QCoreApplication::processEvents();
    QCOMPARE(edit(u"login"_s)->text(), u"ivan@plant.ru"_s);
    QCOMPARE(edit(u"password"_s)->text(), u"secret"_s);
    // The late answer is dropped as a whole: the box must not end up ticked for a user whose login
    // is not in the field.
    QVERIFY(!rememberBox()->isChecked());
}

void TestLoginScreen::secureFooterOnlyOverHttps_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("shown");
    QTest::newRow("https") << u"https://erp.plant.example"_s << true;
    // The scheme must be recognised whatever its case and with a port given.
    QTest::newRow("https in capitals") << u"HTTPS://erp.plant.example:8443"_s << true;
    QTest::newRow("http on this machine") << u"http://127.0.0.1:8765"_s << false;
    QTest::newRow("http elsewhere") << u"http://erp.plant.example"_s << false;
}

void TestLoginScreen::secureFooterOnlyOverHttps()
{
    QFETCH(QString, url);
    QFETCH(bool, shown);
    // Set before open(), so the screen is built with the row's address already in force.
    ServerConfig::overrideBaseUrl(url);
    open();
    const QList<QLabel *> labels = screen->findChildren<QLabel *>();
    // The label may exist but be hidden, so only a visible one counts.
    const bool said = std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
        return label->isVisible() && label->text() == u"Соединение защищено"_s;
    });
    QCOMPARE(said, shown);
}

void TestLoginScreen::narrowWindowShowsCompactHeader()
{
    open();
    auto *brand = screen->findChild<QWidget *>(u"brandPanel"_s);
    auto *header = screen->findChild<QWidget *>(u"compactHeader"_s);
    QVERIFY(brand->isVisible());
    QVERIFY(!header->isVisible());
    // Filled before the resize to show that changing the layout loses nothing typed.
    fill(u"ivan@plant.ru"_s, u"secret"_s);
    navigator->resize(800, 700);
    QTRY_VERIFY(!brand->isVisible());
    QVERIFY(header->isVisible());
    QVERIFY(!LoginScreen::TestSeam::isWideLayout(*screen));
    QCOMPARE(edit(u"login"_s)->text(), u"ivan@plant.ru"_s);
    QCOMPARE(edit(u"password"_s)->text(), u"secret"_s);
    // Exactly the threshold width must already give the wide layout, so the limit is inclusive.
    navigator->resize(LoginScreen::kWideLayoutWidth, 700);
    QTRY_VERIFY(brand->isVisible());
    QVERIFY(!header->isVisible());
}

void TestLoginScreen::eyeTogglesPassword()
{
    open();
    auto *password = edit(u"password"_s);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    auto *eye = screen->findChild<QAbstractButton *>(u"eye"_s);
    QVERIFY(eye);
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    // A second click has to hide the password again; the button toggles, it does not just reveal.
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

void TestLoginScreen::clockTexts_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");
    // This row and the next are one second apart, yet weekday, day, month and year all change
    // between them.
    QTest::newRow("before midnight") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)) << u"23:59:59"_s
                                     << u"четверг, 31 декабря 2026"_s;
    QTest::newRow("midnight") << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)) << u"00:00:00"_s
                              << u"пятница, 1 января 2027"_s;
    // Time parts are padded to two digits but the day is not: 7, 5 and 3 become "07:05:03", while
    // the 9th stays "9".
    QTest::newRow("monday, genitive month")
        << QDateTime(QDate(2026, 3, 9), QTime(7, 5, 3)) << u"07:05:03"_s << u"понедельник, 9 марта 2026"_s;
    QTest::newRow("sunday in may") << QDateTime(QDate(2026, 5, 10), QTime(12, 0, 9)) << u"12:00:09"_s
                                   << u"воскресенье, 10 мая 2026"_s;
}

void TestLoginScreen::clockTexts()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, time);
    QFETCH(QString, date);
    // The moment is passed in, so the texts can be checked without the real clock. The parts come
    // back without separators, and the test joins them with colons.
    const auto texts = LoginParts::clockTexts(moment);
    QCOMPARE(texts.hours + u':' + texts.minutes + u':' + texts.seconds, time);
    QCOMPARE(texts.date, date);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included at the end, after the definition.
QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"

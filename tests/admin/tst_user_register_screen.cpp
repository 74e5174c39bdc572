/*
 * Drives the user registration form against a local test server and checks what the user sees and
 * what is sent. Before each test function or data row, init() builds a fresh screen and restores
 * the default users' list; fill() then types a form and the test clicks "send". Widgets are found
 * by object name, so those names are a contract with the screen. One server serves the whole run,
 * so a test that expects a registration to go out installs its own answer for it first.
 */
#include "admin/user_register_screen.h"
#include "core/net/action.h"
#include "core/ui/message_bars.h"
#include "core/ui/theme.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets Answer travel through the QVariant-based test table of refusalKeepsTheForm. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kBadEmail = u"Почта введена неверно. Нужен вид ivan@zavod.ru, без пробелов."_s;

} // namespace

class TestUserRegisterScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void problems_data();
    void problems();
    void refusalKeepsTheForm_data();
    void refusalKeepsTheForm();
    void successShowsTheHandOver();
    void typingHidesTheError();
    void droppedAfterRegistered();

private:
    UserRegisterScreen *fill(const RegisterForm &form);

    TestEnv env;
    // Declared after env, so the last screen is destroyed before the server it talks to.
    std::unique_ptr<UserRegisterScreen> m_screen;
};

void TestUserRegisterScreen::initTestCase()
{
    Theme::apply(*qApp);
}

void TestUserRegisterScreen::init()
{
    // The server outlives each test, and the request counts below would otherwise include those of
    // earlier rows.
    env.server.clearRequests();
    const QJsonArray users{QJsonObject{{u"id"_s, 1}, {u"email"_s, u"admin@quilmo.local"_s}}};
    env.server.on("POST", u"/access/users"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, users}}));
    m_screen = std::make_unique<UserRegisterScreen>(u"admin@quilmo.local"_s);
    // A child's isVisible() is true only when its ancestors are shown, so the checks on the error
    // label and the "done" card depend on this call.
    m_screen->show();
}

// Writes to m_screen only; a test with a second screen has to fill that one itself. The text goes
// in as given, spaces included, so that trimming is left to the screen.
UserRegisterScreen *TestUserRegisterScreen::fill(const RegisterForm &form)
{
    m_screen->findChild<QLineEdit *>(u"surname"_s)->setText(form.surname);
    m_screen->findChild<QLineEdit *>(u"firstName"_s)->setText(form.firstName);
    m_screen->findChild<QLineEdit *>(u"email"_s)->setText(form.email);
    m_screen->findChild<QLineEdit *>(u"password"_s)->setText(form.password);
    m_screen->findChild<QLineEdit *>(u"repeat"_s)->setText(form.repeat);
    return m_screen.get();
}

void TestUserRegisterScreen::problems_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("problem");

    const QString names = u"Заполните фамилию и имя."_s;
    // The e-mail and the password are bad here too; the names' message must win.
    QTest::newRow("names of spaces") << u"   "_s << u"a b"_s << u""_s << u""_s << names;
    // Outer spaces are no fault in an e-mail, while the next row shows that an inner one is.
    QTest::newRow("e-mail spaced around")
        << u"Петров"_s << u"  ivan@zavod.ru "_s << u"abc"_s << u"abc"_s << QString();
    QTest::newRow("space inside") << u"Петров"_s << u"iv an@zavod.ru"_s << u"abc"_s << u"abc"_s << kBadEmail;
    QTest::newRow("two at signs") << u"Петров"_s << u"iv@an@zavod.ru"_s << u"abc"_s << u"abc"_s << kBadEmail;
    QTest::newRow("one letter after the point")
        << u"Петров"_s << u"ivan@zavod.r"_s << u"abc"_s << u"abc"_s << kBadEmail;
    QTest::newRow("nothing before the at")
        << u"Петров"_s << u"@zavod.ru"_s << u"abc"_s << u"abc"_s << kBadEmail;
    // The point needs something between it and the at sign. In the next row the first point fails
    // that too, but the second has ".zavod" before it and "ru" after it, so the address passes.
    QTest::newRow("point right after the at")
        << u"Петров"_s << u"ivan@.ru"_s << u"abc"_s << u"abc"_s << kBadEmail;
    QTest::newRow("a later point will do")
        << u"Петров"_s << u"ivan@.zavod.ru"_s << u"abc"_s << u"abc"_s << QString();
    QTest::newRow("two characters") << u"Петров"_s << u"ivan@zavod.ru"_s << u"ab"_s << u"ab"_s
                                    << u"Пароль короче 3 знаков."_s;
    // Passwords are measured untrimmed: three spaces count as three characters. The next row shows
    // that the two fields are compared untrimmed as well.
    QTest::newRow("three spaces") << u"Петров"_s << u"ivan@zavod.ru"_s << u"   "_s << u"   "_s << QString();
    QTest::newRow("repeat with a trailing space") << u"Петров"_s << u"ivan@zavod.ru"_s << u"abc"_s
                                                  << u"abc "_s << u"Пароли в двух полях не совпадают."_s;
    QTest::newRow("names first") << u""_s << u"bad"_s << u"a"_s << u"b"_s << names;
}

void TestUserRegisterScreen::problems()
{
    QFETCH(QString, surname);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, problem);
    // The first name has no column of its own: a blank surname brings a blank first name, " ", and
    // a filled one brings "Иван".
    const RegisterForm form{surname, surname.trimmed().isEmpty() ? u" "_s : u"Иван"_s, email, password,
                            repeat};
    QCOMPARE(UserRegisterScreen::problem(form), problem);
    // A form without a problem would really be sent by the click, so only the faulty rows go on to
    // the screen.
    if (problem.isEmpty())
        return;
    fill(form);
    m_screen->findChild<QPushButton *>(u"send"_s)->click();
    QCOMPARE(m_screen->findChild<QLabel *>(u"error"_s)->text(), problem);
    QVERIFY(env.server.requestsTo(u"/admin/user/register"_s).isEmpty());
}

void TestUserRegisterScreen::refusalKeepsTheForm_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("exists")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"exists"_s}}, 409)
        << u"Пользователь с такой почтой уже есть. Пароль ему можно задать в «Настройке доступов»."_s;
    // A gateway's page is no answer of the server's: the users' list is read back and still lacks the user.
    QTest::newRow("502 html, not stored") << Answer::raw("<html>Bad Gateway</html>", "text/html", 502)
                                          << QString::fromUtf8(Api::kActionNotDone);
}

void TestUserRegisterScreen::refusalKeepsTheForm()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    // The delay keeps the request out while the busy state is checked.
    env.server.on("POST", u"/admin/user/register"_s, answer.after(50ms));
    fill({u"Петров"_s, u"Иван"_s, u"ivan@zavod.ru"_s, u"abc"_s, u"abc"_s});
    auto *send = m_screen->findChild<QPushButton *>(u"send"_s);
    send->click();
    // No event loop runs between the click and these checks, so the new label and the locked
    // fields must be set within the click itself.
    QCOMPARE(send->text(), u"Завожу…"_s);
    QVERIFY(!send->isEnabled());
    QVERIFY(!m_screen->findChild<QLineEdit *>(u"surname"_s)->isEnabled());
    // The 502 row gets its words only after the users' list has been read back, hence a time-out
    // of its own instead of the macro's default.
    QTRY_COMPARE_WITH_TIMEOUT(m_screen->findChild<QLabel *>(u"error"_s)->text(), error,
                              TestTime::ceilingMs());
    QCOMPARE(send->text(), u"Завести пользователя"_s);
    QCOMPARE(m_screen->findChild<QLineEdit *>(u"email"_s)->text(), u"ivan@zavod.ru"_s);
    QVERIFY(!m_screen->findChild<QWidget *>(u"done"_s)->isVisible());
    QCOMPARE(shownToast(m_screen.get()), QString());
}

void TestUserRegisterScreen::successShowsTheHandOver()
{
    env.server.on("POST", u"/admin/user/register"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // Spaces around the surname, the e-mail and the password: the first two must reach the server
    // trimmed, the password exactly as typed.
    fill({u" Петров "_s, u"Иван"_s, u" ivan@zavod.ru "_s, u" a b "_s, u" a b "_s});
    auto *password = m_screen->findChild<QLineEdit *>(u"password"_s);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    m_screen->findChild<QCheckBox *>(u"showPassword"_s)->click();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    // The program's first window size: the card, in view, would end where the toast floats.
    m_screen->resize(1280, 800);
    m_screen->findChild<QPushButton *>(u"send"_s)->click();
    auto *done = m_screen->findChild<QWidget *>(u"done"_s);
    QTRY_VERIFY(done->isVisible());
    QCOMPARE(shownToast(m_screen.get()), u"Пользователь заведён"_s);
    // Maps the card's corner into the screen's coordinates and asks that it start no higher than
    // the top edge and end above the toast. With no toast it yields false, so the polling goes on.
    // QRect::bottom() is the last row inside: a card at 100 with height 300 ends at 399 and clears
    // a toast at 400.
    const auto clearOfToast = [this, done] {
        const MessageBar *bar = MessageBars::of(m_screen.get()).current();
        const QRect card(done->mapTo(m_screen.get(), QPoint(0, 0)), done->size());
        return bar && card.top() >= 0 && card.bottom() < bar->geometry().top();
    };
    QTRY_VERIFY(clearOfToast());
    const QJsonObject sent = env.server.lastRequest(u"/admin/user/register"_s)->json();
    QCOMPARE(sent.value(u"email"_s).toString(), u"ivan@zavod.ru"_s);
    QCOMPARE(sent.value(u"last"_s).toString(), u"Петров"_s);
    QCOMPARE(sent.value(u"password"_s).toString(), u" a b "_s);
    QCOMPARE(m_screen->findChild<QLabel *>(u"doneName"_s)->text(), u"Петров Иван"_s);
    QCOMPARE(m_screen->findChild<QLabel *>(u"doneEmail"_s)->text(), u"Логин: ivan@zavod.ru"_s);
    // Two spaces after the colon: one belongs to the label, the other is the password's own first
    // character.
    QCOMPARE(m_screen->findChild<QLabel *>(u"donePassword"_s)->text(), u"Пароль:  a b "_s);
    for (const QString name : {u"surname"_s, u"firstName"_s, u"email"_s, u"password"_s, u"repeat"_s})
        QCOMPARE(m_screen->findChild<QLineEdit *>(name)->text(), QString());

    m_screen->findChild<QPushButton *>(u"copy"_s)->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"КВИЛМО-2\nЛогин: ivan@zavod.ru\nПароль:  a b "_s);
    // Copying brings up a new toast, so the card's place is checked against that one too.
    QCOMPARE(shownToast(m_screen.get()), u"Скопировано"_s);
    QTRY_VERIFY(clearOfToast());
    m_screen->findChild<QPushButton *>(u"hide"_s)->click();
    QVERIFY(!m_screen->findChild<QWidget *>(u"done"_s)->isVisible());
    // Hiding the card is not enough: the password must also be gone from the label's text.
    QCOMPARE(m_screen->findChild<QLabel *>(u"donePassword"_s)->text(), u"Пароль: "_s);
}

void TestUserRegisterScreen::typingHidesTheError()
{
    m_screen->findChild<QPushButton *>(u"send"_s)->click();
    auto *error = m_screen->findChild<QLabel *>(u"error"_s);
    QVERIFY(error->isVisible());
    // The surname is still empty, so the form remains faulty; the edit alone takes the message
    // away. setText() emits textChanged but not textEdited, so the screen has to react to the
    // former.
    m_screen->findChild<QLineEdit *>(u"firstName"_s)->setText(u"И"_s);
    QVERIFY(!error->isVisible());
}

// The server registers the user and the connection drops before its answer: the users' list is read, holds
// the new user, and the hand-over card shows; nothing is sent twice, and while it is out a screen opened
// again sends nothing for the same e-mail.
void TestUserRegisterScreen::droppedAfterRegistered()
{
    // Shared by both handlers, which stay in the server after this function returns; a reference
    // to a local would dangle.
    auto stored = std::make_shared<bool>(false);
    env.server.on("POST", u"/admin/user/register"_s, [stored](const LocalServer::Request &) {
        *stored = true;
        // The flag is already set while the answer is held under the name "register", so the user
        // counts as stored before the connection is cut.
        return Answer::cutShort({}).held(u"register"_s);
    });
    env.server.on("POST", u"/access/users"_s, [stored](const LocalServer::Request &) {
        QJsonArray users{QJsonObject{{u"id"_s, 1}, {u"email"_s, u"admin@quilmo.local"_s}}};
        if (*stored)
            users.append(QJsonObject{{u"id"_s, 2}, {u"email"_s, u"ivan@zavod.ru"_s}});
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, users}});
    });
    fill({u"Петров"_s, u"Иван"_s, u"ivan@zavod.ru"_s, u"abc"_s, u"abc"_s});
    m_screen->findChild<QPushButton *>(u"send"_s)->click();
    // The request must have reached the server before the second screen tries, and before
    // release() looks for a held answer.
    QTRY_COMPARE(env.server.requestsTo(u"/admin/user/register"_s).size(), 1);
    UserRegisterScreen again(u"admin@quilmo.local"_s);
    again.show();
    again.findChild<QLineEdit *>(u"surname"_s)->setText(u"Петров"_s);
    again.findChild<QLineEdit *>(u"firstName"_s)->setText(u"Иван"_s);
    again.findChild<QLineEdit *>(u"email"_s)->setText(u"ivan@zavod.ru"_s);
    again.findChild<QLineEdit *>(u"password"_s)->setText(u"abc"_s);
    again.findChild<QLineEdit *>(u"repeat"_s)->setText(u"abc"_s);
    again.findChild<QPushButton *>(u"send"_s)->click();
    // Compared right after the click: the second screen refuses by itself, without waiting for the
    // server.
    QCOMPARE(again.findChild<QLabel *>(u"error"_s)->text(), QString::fromUtf8(Api::kActionUnderWay));
    QVERIFY(!again.findChild<QPushButton *>(u"send"_s)->isEnabled());
    // Exactly one answer was held. Letting it go cuts the first screen's connection and starts the
    // read of the list, which now includes id 2.
    QCOMPARE(env.server.release(u"register"_s), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_screen->findChild<QWidget *>(u"done"_s)->isVisible(), TestTime::ceilingMs());
    QCOMPARE(m_screen->findChild<QLabel *>(u"doneEmail"_s)->text(), u"Логин: ivan@zavod.ru"_s);
    QVERIFY(!m_screen->findChild<QLabel *>(u"error"_s)->isVisible());
    QCOMPARE(env.server.requestsTo(u"/admin/user/register"_s).size(), 1);
    // The second screen's button comes back without a click on it, once the first screen's action
    // is settled.
    QTRY_VERIFY(again.findChild<QPushButton *>(u"send"_s)->isEnabled());
}

// Supplies main() and the application object that initTestCase() themes. The moc output is
// included by hand because the Q_OBJECT class lives in a .cpp.
QTEST_MAIN(TestUserRegisterScreen)
#include "tst_user_register_screen.moc"

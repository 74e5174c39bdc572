/*
 * Checks how the application's frame comes up: the normal frame with its login screen, the
 * messenger window run inside this process, and the launch of that window as a process of its own.
 * One local server stands behind the requests and one recorder takes the place of real process
 * starts. Session values and the realtime window mark are statics, so init resets them together
 * with the recorder before each test, and cleanup closes the frames a test left on screen.
 */
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "messenger/messenger_screen.h"
#include "shell/login_screen.h"
#include "shell/messenger_window.h"
#include "shell/quilmo_app.h"
#include "support/recording_process.h"
#include "support/test_env.h"

#include <QApplication>
#include <QTranslator>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

// Looks the frame up among the top-level widgets, since the tests get no pointer to it from
// runMessengerWindow. Hidden frames are passed over, so a closed one no longer counts; null means
// that none is visible.
QuilmoApp *shownFrame()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *frame = qobject_cast<QuilmoApp *>(widget); frame && frame->isVisible())
            return frame;
    }
    return nullptr;
}

} // namespace

class TestAppFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void frameStartsWithLoginScreen();
    void messengerWindowSession_data();
    void messengerWindowSession();
    void messengerWindowOpensWhenServerFails();
    void openMessengerWindowPassesSessionEmail_data();
    void openMessengerWindowPassesSessionEmail();
    void failedStartShowsToast();
    void failedStartAfterScreenClosedIsQuiet();

private:
    // The cap is short because one test leaves the name request without an answer and has to sit
    // the wait out.
    TestEnv env{300ms};
    RecordingProcess process;
};

void TestAppFrame::init()
{
    // These statics outlive a test: messengerWindowSession leaves an email, a name and the
    // secondary-window mark behind, and the results would otherwise depend on the order of tests.
    AppSession::reset();
    Realtime::secondaryWindow = false;
    env.server.clearRequests();
    process.starts.clear();
    // The failed-start tests turn this on and do not turn it off themselves.
    process.refuse = false;
}

void TestAppFrame::cleanup()
{
    // Closes frames one by one until none is visible. The old pointer is merely compared, never
    // followed, so it does no harm if closing deletes the frame. A frame that refuses to go ends
    // the loop through the failed QTRY_VERIFY.
    while (QuilmoApp *frame = shownFrame()) {
        frame->close();
        QTRY_VERIFY(frame != shownFrame());
    }
}

void TestAppFrame::frameStartsWithLoginScreen()
{
    QuilmoApp frame;
    QCOMPARE(frame.windowTitle(), u"КВИЛМО-2"_s);
    QCOMPARE(frame.centralWidget(), frame.navigator());
    QVERIFY(qobject_cast<LoginScreen *>(frame.navigator()->top()));
    // QLocale() yields the process-wide default, so this checks a setting that reaches beyond the
    // frame itself.
    QCOMPARE(QLocale().language(), QLocale::Russian);
    // Qt's own dialogs speak Russian (qtbase_ru from the system's Qt translations).
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Отмена"_s);
}

void TestAppFrame::messengerWindowSession_data()
{
    QTest::addColumn<bool>("mayDelete");
    QTest::addColumn<bool>("mayManageGroups");
    // Each row sets one right and leaves the other off, so swapping the two anywhere on the way
    // fails both rows.
    QTest::newRow("may delete") << true << false;
    QTest::newRow("may manage groups") << false << true;
}

void TestAppFrame::messengerWindowSession()
{
    QFETCH(bool, mayDelete);
    QFETCH(bool, mayManageGroups);
    env.server.on("GET", u"/me/name"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"displayName"_s, u"Ира"_s}}));
    // Whatever rights this user has elsewhere, the messenger process holds none but deleting messages.
    AppSession::superAdmin = AppSession::canManageSupply = AppSession::canLogistics = true;

    await(runMessengerWindow({u"ira@plant.ru"_s, mayDelete, mayManageGroups}));

    QVERIFY(Realtime::secondaryWindow);
    QCOMPARE(AppSession::email, u"ira@plant.ru"_s);
    QCOMPARE(AppSession::canDeleteMessages, mayDelete);
    // These three flags were set to true before the run, so the check proves that starting the
    // messenger window clears them; after init's reset alone it would prove nothing.
    QVERIFY(!AppSession::superAdmin && !AppSession::canManageSupply && !AppSession::canLogistics);
    QCOMPARE(AppSession::displayName, u"Ира"_s);
    QCOMPARE(env.server.lastRequest(u"/me/name"_s)->queryValue(u"actor"_s), u"ira@plant.ru"_s);

    QuilmoApp *frame = shownFrame();
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), u"КВИЛМО-2"_s);
    auto *messenger = qobject_cast<MessengerScreen *>(frame->navigator()->top());
    QVERIFY(messenger);
    QCOMPARE(messenger->email, u"ira@plant.ru"_s);
    QCOMPARE(messenger->canDeleteMessages, mayDelete);
    // The right to manage groups is checked on the screen, which gets it from the launch options.
    QCOMPARE(messenger->canManageGroups, mayManageGroups);
    QCOMPARE(messenger->openChatId, 0);
    QVERIFY(messenger->standalone);
}

void TestAppFrame::messengerWindowOpensWhenServerFails()
{
    env.server.on("GET", u"/me/name"_s, Answer::none());
    await(runMessengerWindow({u"ira@plant.ru"_s, false, false}));
    QVERIFY(shownFrame());
    // With no name from the server the email stands in for it. This relies on init's reset, or the
    // name from messengerWindowSession would still be set.
    QCOMPARE(AppSession::shownName(), u"ira@plant.ru"_s);
}

void TestAppFrame::openMessengerWindowPassesSessionEmail_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("mayDelete");
    QTest::addColumn<bool>("mayManageGroups");
    QTest::newRow("plain") << u"ira@plant.ru"_s << true << false;
    // The address must reach the new process character for character, without lowercasing or
    // trimming.
    QTest::newRow("case and dots kept") << u"Ira.Sokolova@Plant.RU"_s << false << true;
}

void TestAppFrame::openMessengerWindowPassesSessionEmail()
{
    QFETCH(QString, email);
    QFETCH(bool, mayDelete);
    QFETCH(bool, mayManageGroups);
    QWidget screen;
    openMessengerWindow(&screen, {.canDeleteMessages = mayDelete, .canManageGroups = mayManageGroups}, email);
    QCOMPARE(process.starts.size(), 1);
    QCOMPARE(process.starts.first().program, QCoreApplication::applicationFilePath());
    QCOMPARE(process.starts.first().arguments,
             (QStringList{u"--messenger"_s, u"--email="_s + email, mayDelete ? u"--del=1"_s : u"--del=0"_s,
                          mayManageGroups ? u"--groups=1"_s : u"--groups=0"_s}));
    QVERIFY(!MessageBars::of(&screen).current());
}

void TestAppFrame::failedStartShowsToast()
{
    process.refuse = true;
    QWidget screen;
    screen.show();
    openMessengerWindow(&screen, {}, u"ira@plant.ru"_s);
    QVERIFY(MessageBars::of(&screen).current());
    QCOMPARE(MessageBars::of(&screen).current()->message(), u"Не удалось открыть отдельное окно."_s);
}

void TestAppFrame::failedStartAfterScreenClosedIsQuiet()
{
    process.refuse = true;
    // The null screen stands for one that is gone by the time the start fails: there is nowhere to
    // show a toast, and the call must still get through. The recorder counts the refused start as
    // well.
    openMessengerWindow(nullptr, {}, u"ira@plant.ru"_s);
    QCOMPARE(process.starts.size(), 1);
}

QTEST_MAIN(TestAppFrame)
#include "tst_app_frame.moc"

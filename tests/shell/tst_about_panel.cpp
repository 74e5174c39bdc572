/*
 * Tests the About tile and the About screen against a local server whose answer to GET /version
 * decides whether an update is on offer. Before each test init() restores a long check period,
 * forgets earlier requests and answers 0.17.4, so counts start at zero. Tile tests show the tile
 * in a Navigator and count the /version requests caused by showing, pushed events, the timer or a
 * closed screen. Screen tests build AboutScreen from a VersionInfo, find its parts by object name,
 * and press the update button with recording doubles in place of the platform and the process.
 */
#include "core/realtime/realtime.h"
#include "core/realtime/win_alerts.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "shell/about_panel.h"
#include "shell/about_screen.h"
#include "support/recording_process.h"
#include "support/recording_update_platform.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Being a nested type of AboutPanel, it may call what the class keeps private. The setter behind
// it is static, so a shrunk period outlives the test that set it until init() puts 300 s back.
struct AboutPanel::TestSeam
{
    // The period of the check, shrunk so a test sees several.
    static void setCheckInterval(std::chrono::milliseconds interval)
    {
        // The class name is needed: the bare name would find this function first and recurse
        // without end.
        AboutPanel::setCheckInterval(interval);
    }
};

struct AboutScreen::TestSeam
{
    static QString progressLine(std::optional<double> progress)
    {
        return AboutScreen::progressLine(progress);
    }
};

// Lets Qt's meta-type system carry the type, which addColumn and QFETCH rely on in the
// progressLine test.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

Answer version(const QString &text, const QString &notes = QString())
{
    return Answer::json(QJsonObject{{u"version"_s, text}, {u"notes"_s, notes}});
}

QString labelText(QWidget *screen, const QString &name)
{
    auto *label = screen->findChild<QLabel *>(name);
    // A missing label gives a text no screen shows, so the comparison fails with a readable value
    // and no null pointer is followed.
    return label ? label->text() : u"<none>"_s;
}

// A navigator showing one About tile, the way the control panel holds it.
struct TileHost
{
    Navigator navigator;
    AboutPanel *tile = new AboutPanel();

    // Showing comes last, so the tile already sits in the sized navigator when it first becomes
    // visible, which is what triggers the first check.
    TileHost()
    {
        navigator.push(tile);
        navigator.resize(480, 200);
        navigator.show();
    }
};

} // namespace

class TestAboutPanel : public QObject
{
    Q_OBJECT

private:
    // One environment serves all the tests here, so its answers and recorded requests carry over
    // unless init() resets them.
    TestEnv env;
    qsizetype checks() const { return env.server.requestsTo(u"/version"_s).size(); }

private slots:
    void init();
    void checksWhenShownAndOnReleaseUpdated();
    void lostSocketComesBackAndChecks();
    void periodicCheck();
    void clickOpensAboutAndChecksAfterItCloses();
    void screenWithoutUpdate_data();
    void screenWithoutUpdate();
    void screenWithUpdate();
    void progressLine_data();
    void progressLine();
    void failureTextLosesFirstException();
    void failedUpdateShowsItsReasonAndGoesIdle();
    void closedWhileBusyChangesNothing();
};

// QTest calls this before each test function and each data row. With 300 s between periodic checks
// none falls inside a test, so exact counts hold; periodicCheck() shrinks the period itself.
void TestAboutPanel::init()
{
    AboutPanel::TestSeam::setCheckInterval(300s);
    env.server.clearRequests();
    env.server.on("GET", u"/version"_s, version(u"0.17.4"_s));
}

void TestAboutPanel::checksWhenShownAndOnReleaseUpdated()
{
    // Cleared first, so the handler found below can only have been set while this tile was up.
    WinAlerts::onClick = nullptr;
    TileHost host;
    QTRY_COMPARE(checks(), 1);
    // The pushes below need a listener, so the test waits until the tile's socket is connected.
    QTRY_COMPARE(env.server.socketCount(), 1);
    QCOMPARE(host.tile->subtitle(), u"Версия и сведения"_s);
    QVERIFY(!host.tile->hasUpdate());
    // From its first frame the tile makes desktop notification clicks open their screens.
    QTRY_VERIFY(WinAlerts::onClick);

    env.server.on("GET", u"/version"_s, version(u"0.18.0"_s, u"Быстрее"_s));
    // Another event, text that is not JSON and a JSON array must cause no check. Had one of them
    // done so, the exact total of 3 at the end would be exceeded.
    env.server.pushEvent(u"chats-updated"_s);
    env.server.push(u"not json"_s);
    env.server.push(u"[1,2]"_s);
    env.server.pushEvent(u"release-updated"_s);
    QTRY_COMPARE(checks(), 2);
    // The count rises when the request arrives and the tile changes only after the answer, hence a
    // second wait.
    QTRY_VERIFY(host.tile->hasUpdate());
    QCOMPARE(host.tile->subtitle(), u"Доступно обновление"_s);
    QCOMPARE(host.tile->latest().notes, u"Быстрее"_s);

    // A server that cannot say names no release: the tile no longer offers one.
    env.server.on("GET", u"/version"_s, Answer::raw("down", "text/plain", 500));
    env.server.pushEvent(u"release-updated"_s);
    QTRY_VERIFY(!host.tile->hasUpdate());
    QCOMPARE(host.tile->subtitle(), u"Версия и сведения"_s);
    QCOMPARE(checks(), 3);
    WinAlerts::onClick = nullptr;
}

// A push that finds the tile's socket gone would wait for the periodic check; the socket comes back instead,
// checks once back, and follows the pushes from then on.
void TestAboutPanel::lostSocketComesBackAndChecks()
{
    // The pause before reconnecting shrinks to 20 ms so it fits in a QTRY wait. The setting is
    // static, which is why the test ends by restoring the defaults.
    Realtime::setIntervals({.retry = 20ms});
    TileHost host;
    QTRY_COMPARE(checks(), 1);
    QTRY_COMPARE(env.server.socketCount(), 1);
    env.server.dropSockets();
    // No event was pushed yet, so this second check comes from the reconnection alone; the third,
    // below, comes from the push.
    QTRY_COMPARE(checks(), 2);
    QTRY_COMPARE(env.server.socketCount(), 1);
    env.server.on("GET", u"/version"_s, version(u"0.18.0"_s));
    env.server.pushEvent(u"release-updated"_s);
    QTRY_VERIFY(host.tile->hasUpdate());
    QCOMPARE(checks(), 3);
    Realtime::setIntervals({});
}

void TestAboutPanel::periodicCheck()
{
    AboutPanel::TestSeam::setCheckInterval(20ms);
    TileHost host;
    // At 20 ms the count may jump past 3 between two polls, so an exact comparison could miss it.
    // One check comes from showing, the others from the timer.
    QTRY_VERIFY(checks() >= 3);
}

void TestAboutPanel::clickOpensAboutAndChecksAfterItCloses()
{
    // The leading "v" must not hinder the comparison with 0.17.4, and the screen repeats the
    // version as the server wrote it.
    env.server.on("GET", u"/version"_s, version(u"v0.18.0"_s, u"Заметки"_s));
    TileHost host;
    QTRY_VERIFY(host.tile->hasUpdate());
    const qsizetype before = checks();
    QTest::mouseClick(host.tile, Qt::LeftButton);
    QTRY_COMPARE(host.navigator.depth(), 2);
    auto *about = qobject_cast<AboutScreen *>(host.navigator.top());
    QVERIFY(about);
    QCOMPARE(labelText(about, u"availableVersion"_s), u"Доступна версия v0.18.0"_s);
    // Opening the screen reuses what the tile knows; only the return to the tile, below, adds a
    // check.
    QCOMPARE(checks(), before);
    host.navigator.pop();
    QTRY_COMPARE(checks(), before + 1);
}

// A word in place of a number counts as no update and is shown as it is, while blanks and a null
// string both count as unknown and show a dash.
void TestAboutPanel::screenWithoutUpdate_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("state");
    QTest::newRow("same") << u"0.17.4"_s << u"0.17.4"_s << u"У вас последняя версия"_s;
    QTest::newRow("word") << u"latest"_s << u"latest"_s << u"У вас последняя версия"_s;
    QTest::newRow("spaces") << u"   "_s << u"—"_s << u"Проверка обновлений недоступна"_s;
    QTest::newRow("unknown") << QString() << u"—"_s << u"Проверка обновлений недоступна"_s;
}

void TestAboutPanel::screenWithoutUpdate()
{
    QFETCH(QString, latest);
    QFETCH(QString, shown);
    QFETCH(QString, state);
    // Notes are passed although there is no update, to show that they stay hidden then.
    AboutScreen screen(VersionInfo{latest, u"notes"_s}, false);
    QCOMPARE(labelText(&screen, u"installedVersion"_s), u"0.17.4"_s);
    QCOMPARE(labelText(&screen, u"latestVersion"_s), shown);
    QCOMPARE(labelText(&screen, u"currentState"_s), state);
    QVERIFY(!screen.findChild<QPushButton *>(u"updateButton"_s));
    QVERIFY(!screen.findChild<QLabel *>(u"releaseNotes"_s));
}

void TestAboutPanel::screenWithUpdate()
{
    // The markup in the notes must reach the user as typed, so the label has to be plain text.
    AboutScreen screen(VersionInfo{u"0.18.0"_s, u"Первая строка\n<b>вторая</b>"_s}, true);
    QCOMPARE(labelText(&screen, u"latestVersion"_s), u"0.18.0"_s);
    QCOMPARE(labelText(&screen, u"availableVersion"_s), u"Доступна версия 0.18.0"_s);
    auto *notes = screen.findChild<QLabel *>(u"releaseNotes"_s);
    QVERIFY(notes);
    QCOMPARE(notes->text(), u"Первая строка\n<b>вторая</b>"_s);
    QCOMPARE(notes->textFormat(), Qt::PlainText);
    auto *button = screen.findChild<QPushButton *>(u"updateButton"_s);
    QVERIFY(button && button->isEnabled());
    QVERIFY(!screen.findChild<QLabel *>(u"currentState"_s));
    // Notes of spaces only are not shown.
    AboutScreen blank(VersionInfo{u"0.18.0"_s, u"  \n "_s}, true);
    QVERIFY(!blank.findChild<QLabel *>(u"releaseNotes"_s));
}

// 0.456 is 45.6 percent and rounds to 46%. Zero is a known progress and prints 0%, whereas an
// empty optional drops the percentage and starts the sentence with a capital.
void TestAboutPanel::progressLine_data()
{
    QTest::addColumn<std::optional<double>>("progress");
    QTest::addColumn<QString>("line");
    QTest::newRow("0.456") << std::optional<double>(0.456)
                           << u"46%  ·  приложение перезапустится автоматически"_s;
    QTest::newRow("0") << std::optional<double>(0.0) << u"0%  ·  приложение перезапустится автоматически"_s;
    QTest::newRow("1") << std::optional<double>(1.0) << u"100%  ·  приложение перезапустится автоматически"_s;
    QTest::newRow("none") << std::optional<double>() << u"Приложение перезапустится автоматически"_s;
}

void TestAboutPanel::progressLine()
{
    QFETCH(std::optional<double>, progress);
    QFETCH(QString, line);
    QCOMPARE(AboutScreen::TestSeam::progressLine(progress), line);
}

void TestAboutPanel::failureTextLosesFirstException()
{
    // Only the first prefix goes: "Exception: a Exception: b" keeps its second one, and a text
    // without a prefix is unchanged.
    QCOMPARE(AboutScreen::failureText(u"Exception: Обновление пустое."_s), u"Обновление пустое."_s);
    QCOMPARE(AboutScreen::failureText(u"Exception: a Exception: b"_s), u"a Exception: b"_s);
    QCOMPARE(AboutScreen::failureText(u"Обновление пустое."_s), u"Обновление пустое."_s);
}

void TestAboutPanel::failedUpdateShowsItsReasonAndGoesIdle()
{
    QTemporaryDir install;
    RecordingUpdatePlatform platform(install.filePath(u"quilmo"_s));
    // The 404 is held under the name "zip" until released, which gives the test time to look at
    // the busy screen.
    env.server.on("GET", u"/download-zip"_s, Answer::raw("no", "text/plain", 404).held(u"zip"_s));
    Navigator navigator;
    auto *screen = new AboutScreen(VersionInfo{u"0.18.0"_s}, true);
    navigator.push(screen);
    navigator.resize(900, 700);
    navigator.show();
    auto *button = screen->findChild<QPushButton *>(u"updateButton"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked without waiting: the screen must be busy and its button disabled as soon as the
    // click returns, so a second press cannot start another run.
    QVERIFY(screen->isBusy());
    QVERIFY(!button->isEnabled());
    QTRY_COMPARE(screen->statusText(), u"Скачиваю обновление…"_s);
    QVERIFY(screen->findChild<QProgressBar *>(u"updateProgress"_s)->isVisible());
    QTRY_COMPARE(env.server.heldCount(u"zip"_s), 1);
    env.server.release(u"zip"_s);
    QTRY_VERIFY(!screen->isBusy());
    QVERIFY(button->isEnabled());
    QCOMPARE(screen->statusText(), QString());
    QVERIFY(!screen->findChild<QProgressBar *>(u"updateProgress"_s)->isVisible());
    MessageBars &bars = MessageBars::of(screen);
    QVERIFY(bars.current());
    QCOMPARE(bars.current()->message(), u"Не удалось обновить: Не удалось скачать обновление (404)."_s);
    QCOMPARE(bars.durationMs(), 6000);
    QVERIFY(platform.exits.isEmpty());
}

void TestAboutPanel::closedWhileBusyChangesNothing()
{
    QTemporaryDir install;
    // The program's folder is the sole entry of the temporary directory, so the listing at the end
    // reveals anything the run left beside it.
    QVERIFY(QDir().mkpath(install.filePath(u"app"_s)));
    RecordingUpdatePlatform platform(install.filePath(u"app/quilmo"_s));
    RecordingProcess process;
    // The server gives no answer, so the run is still under way when the screen is closed.
    env.server.on("GET", u"/download-zip"_s, Answer::none());
    Navigator navigator;
    // A plain page below leaves the navigator with a top widget after the pop, and its message
    // bars are inspected at the end.
    navigator.push(new QWidget());
    auto *screen = new AboutScreen(VersionInfo{u"0.18.0"_s}, true);
    navigator.push(screen);
    navigator.show();
    QTest::mouseClick(screen->findChild<QPushButton *>(u"updateButton"_s), Qt::LeftButton);
    QTRY_COMPARE(env.server.requestsTo(u"/download-zip"_s).size(), 1);
    // QPointer turns null when the screen is destroyed, so the wait below proves the popped screen
    // is really gone.
    QPointer<AboutScreen> watched(screen);
    navigator.pop();
    QTRY_VERIFY(!watched);
    // The run goes on to its time-out and cleans up after itself, with no screen left to tell.
    QTRY_COMPARE(QDir(install.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"app"_s});
    QVERIFY(!MessageBars::of(navigator.top()).current());
    QVERIFY(platform.exits.isEmpty());
    QVERIFY(process.starts.isEmpty());
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestAboutPanel)
#include "tst_about_panel.moc"

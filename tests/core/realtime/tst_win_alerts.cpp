/*
 * Exercises the static WinAlerts functions against a recording platform, so toasts, badges and
 * closings are checked from lists rather than on a real desktop. Before each test, init() resets
 * the shared static state, installs a fresh recorder through the seam and awaits the set-up, and
 * cleanup() deletes that recorder. The tests then call WinAlerts and compare what ended up in
 * shown, badges and closedIds, while click() plays the part of the user.
 */
#include "core/realtime/win_alerts.h"
#include "core/realtime/win_alerts_seam.h"
#include "support/recording_alert_platform.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots in declaration order with init() and cleanup() around each one,
// and pairs tooltip() with tooltip_data() by name. The class sits in a .cpp file, so the moc
// include at the end is needed for Q_OBJECT to link.
class TestWinAlerts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tooltip_data();
    void tooltip();
    void badgeChangesOnlyOnNewCounts();
    void tenAndMoreShareOneIcon();
    void clearShownClosesTheNewestTwenty();
    void clickClosesAndRoutes();
    void clickWithoutHandlerOnlyCloses();
    void endOfSessionClosesEverythingAndIgnoresClicks();
    void shownAfterTheSessionEndedIsClosed();
    void failedSetUpSkipsToastsButNotTheBadge();

private:
    // Owned by the test: WinAlerts is only handed the pointer, and cleanup() deletes it.
    RecordingAlertPlatform *platform = nullptr;
};

void TestWinAlerts::init()
{
    WinAlerts::reset();
    platform = new RecordingAlertPlatform();
    WinAlerts::TestSeam::usePlatform(platform);
    await(WinAlerts::init());
}

void TestWinAlerts::cleanup()
{
    delete platform;
}

// Covers the Russian plural rule. The last digit picks the form (1, 21, 101 against 3, 22 against
// 5, 10, 250), except that endings 11 to 14 take the third form, which is why 111 reads like 11
// and not like 101.
void TestWinAlerts::tooltip_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    for (const auto &[count, text] :
         std::initializer_list<std::pair<int, const char *>>{{1, "1 событие"},
                                                             {3, "3 события"},
                                                             {5, "5 событий"},
                                                             {11, "11 событий"},
                                                             {12, "12 событий"},
                                                             {14, "14 событий"},
                                                             {21, "21 событие"},
                                                             {22, "22 события"},
                                                             {111, "111 событий"},
                                                             {101, "101 событие"},
                                                             {10, "10 событий"},
                                                             {250, "250 событий"}})
        QTest::newRow(text) << count << QString::fromUtf8(text);
}

void TestWinAlerts::tooltip()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(WinAlerts::tooltip(count), text);
}

void TestWinAlerts::badgeChangesOnlyOnNewCounts()
{
    await(WinAlerts::setBadge(0)); // from "no badge state yet": removed once
    // A negative count is treated like 0, and the badge is already removed, so this adds no entry.
    // With the repeated 3 below also skipped, four calls leave two records.
    await(WinAlerts::setBadge(-4));
    await(WinAlerts::setBadge(3));
    await(WinAlerts::setBadge(3));
    QCOMPARE(platform->badges.size(), 2);
    QCOMPARE(platform->badges.at(0).asset, QString());
    QCOMPARE(platform->badges.at(1).asset, u"assets/badges/badge_3.ico"_s);
    QCOMPARE(platform->badges.at(1).tooltip, u"3 события"_s);
    await(WinAlerts::clear());
    await(WinAlerts::setBadge(3)); // after clear the same count shows again
    // clear() and the repeated 3 together add two entries to the earlier two.
    QCOMPARE(platform->badges.size(), 4);
}

void TestWinAlerts::tenAndMoreShareOneIcon()
{
    await(WinAlerts::setBadge(10));
    // The icon is the same as for 10, yet a second entry is recorded because the count, and with
    // it the tooltip, has changed. 9 is the last count with an icon of its own.
    await(WinAlerts::setBadge(250));
    QCOMPARE(platform->badges.at(0).asset, u"assets/badges/badge_more.ico"_s);
    QCOMPARE(platform->badges.at(1).asset, u"assets/badges/badge_more.ico"_s);
    QCOMPARE(platform->badges.at(1).tooltip, u"250 событий"_s);
    QCOMPARE(WinAlerts::TestSeam::badgeAsset(9), u"assets/badges/badge_9.ico"_s);
}

void TestWinAlerts::clearShownClosesTheNewestTwenty()
{
    // Five more than the twenty that are remembered: T0 to T4 drop out, so clearShown() closes T5
    // to T24, oldest first. The list comparison checks that order too.
    for (int i = 0; i < 25; ++i)
        await(WinAlerts::toast(u"T%1"_s.arg(i), u"B"_s));
    QCOMPARE(platform->shown.size(), 25);
    QCOMPARE(platform->shown.at(0).title, u"T0"_s);
    await(WinAlerts::clearShown());
    QStringList newest;
    for (int i = 5; i < 25; ++i)
        newest << platform->shown.at(i).id;
    QCOMPARE(platform->closedIds, newest);
}

void TestWinAlerts::clickClosesAndRoutes()
{
    QString route;
    qint64 taskId = -1;
    qint64 chatId = -1;
    WinAlerts::onClick = [&](const QString &r, qint64 t, qint64 c) {
        route = r;
        taskId = t;
        chatId = c;
    };
    // Ids beyond 32 bits reach the handler whole (cut, 4294967297 would open item 1).
    await(WinAlerts::toast(u"Заявка"_s, u"Текст"_s, u"hr_hire"_s, 4294967297LL));
    await(WinAlerts::toast(u"Анна"_s, u"Привет"_s, u"chat"_s, 0, 4294967298LL));
    platform->click(0);
    QCOMPARE(route, u"hr_hire"_s);
    QCOMPARE(taskId, 4294967297LL);
    // The toast was given no chat id, so the handler gets 0, which replaces the -1 set above and
    // shows that it really ran.
    QCOMPARE(chatId, 0);
    QCOMPARE(platform->closedIds, QStringList{platform->shown.at(0).id});
    platform->click(1);
    QCOMPARE(chatId, 4294967298LL);
    await(WinAlerts::clearShown()); // the clicked ones are no longer remembered
    QCOMPARE(platform->closedIds, (QStringList{platform->shown.at(0).id, platform->shown.at(1).id}));
}

void TestWinAlerts::clickWithoutHandlerOnlyCloses()
{
    // No handler is assigned here, so the test relies on init() having dropped the one set by the
    // previous test.
    await(WinAlerts::toast(u"T"_s, u"B"_s, u"chat"_s, 0, 3));
    platform->click(0);
    QCOMPARE(platform->closedIds, QStringList{platform->shown.at(0).id});
}

void TestWinAlerts::endOfSessionClosesEverythingAndIgnoresClicks()
{
    int clicks = 0;
    WinAlerts::onClick = [&clicks](const QString &, int, int) { ++clicks; };
    // 22 is two more than clearShown() would remember, so a close that went through that list
    // alone would leave two toasts behind.
    for (int i = 0; i < 22; ++i)
        await(WinAlerts::toast(u"T"_s, u"B"_s));
    WinAlerts::endSession();
    QCOMPARE(platform->closedIds.size(), 22); // those beyond the remembered twenty as well
    // The oldest and the newest toast are both clicked, one outside and one inside the remembered
    // twenty.
    platform->click(0);
    platform->click(21);
    QCOMPARE(clicks, 0);
}

void TestWinAlerts::shownAfterTheSessionEndedIsClosed()
{
    // The service is still putting the notification up when the user logs out: it must not stay behind.
    platform->holdShows = true;
    // Not awaited yet: the show is held, so waiting here would never finish. The call has already
    // reached the platform when toast() returns, as the next check shows.
    auto task = WinAlerts::toast(u"T"_s, u"B"_s);
    QCOMPARE(platform->shown.size(), 1);
    WinAlerts::endSession();
    platform->releaseShows();
    await(std::move(task));
    // Closing it at logout could not work yet (the service had not named it); it is closed once it has.
    QVERIFY(!platform->closedIds.isEmpty());
    QCOMPARE(platform->closedIds.last(), platform->shown.at(0).id);
    // One close attempt comes from endSession() and one after the held show is released, both for
    // the single toast.
    QCOMPARE(platform->closedIds.size(), 2);
}

void TestWinAlerts::failedSetUpSkipsToastsButNotTheBadge()
{
    // The fixture has already completed a good set-up, so it is undone first, and the error has to
    // be in place before init() runs again. The recorder is not installed a second time, so the
    // test counts on it surviving reset().
    WinAlerts::reset();
    platform->setUpError = u"нет службы"_s;
    await(WinAlerts::init());
    await(WinAlerts::toast(u"T"_s, u"B"_s));
    await(WinAlerts::setBadge(2));
    QVERIFY(platform->shown.isEmpty());
    QCOMPARE(platform->badges.size(), 1);
}

QTEST_MAIN(TestWinAlerts)
#include "tst_win_alerts.moc"

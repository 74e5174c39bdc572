/*
 * Sends alerts from the WinAlerts functions over a real D-Bus daemon to a fake notification
 * service, which records what it is asked. The first step starts the daemon, puts its address in
 * the environment and registers the service before the platform object exists; the tests depend on
 * that order. A click goes the other way, as a signal sent from the service's own connection. The
 * lists of the service are not emptied between tests, so the exact count and the id 1 in the click
 * test hold only while it is the first to show a toast. The badge tests compare icon cache keys,
 * not pixels.
 */
#include "core/platform/desktop_alert_platform.h"
#include "core/realtime/win_alerts.h"
#include "core/realtime/win_alerts_seam.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kPath = "/org/freedesktop/Notifications";
constexpr auto kInterface = "org.freedesktop.Notifications";

} // namespace

// A notification service of its own on a private session bus, recording what it was asked.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        QString app;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Shown> shown;
    QList<uint> closed;

public Q_SLOTS:
    // The parameter types make up the D-Bus signature of the call (susssasa{sv}i), so they have to
    // stay even where the value is not recorded and the parameter has no name.
    uint Notify(const QString &app, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        shown.append({app, summary, body, actions});
        // The id is the new length of the list: the first toast gets 1, and no toast gets 0.
        return uint(shown.size());
    }
    void CloseNotification(uint id) { closed.append(id); }
    // Qt sends non-const reference parameters as output arguments, so the reply carries four
    // strings: the returned one and these three.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = u"test"_s;
        version = u"1"_s;
        specVersion = u"1.2"_s;
        return u"fake"_s;
    }
};

class TestDesktopAlerts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void notificationsGoOverTheBusAndClicksComeBack();
    void badgeIsPaintedOnTheWindowIcon();
    void badgesReuseTheirIcons();
    void bodyIsEscaped();

private:
    QProcess daemon;
    FakeNotificationService service;
    // QDBusConnection has no default constructor, so the member needs a name here; initTestCase
    // assigns the real connection once the daemon's address is known.
    QDBusConnection serviceBus{QString()};
};

void TestDesktopAlerts::initTestCase()
{
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
        QSKIP("dbus-daemon is not installed");
    daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
    QVERIFY(daemon.waitForReadyRead());
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    // The platform talks to "the" session bus: it must be this one before anything opens it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    serviceBus = QDBusConnection::connectToBus(address, u"fake-notifications"_s);
    QVERIFY(serviceBus.isConnected());
    QVERIFY(serviceBus.registerObject(QString::fromLatin1(kPath), &service, QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is exported, so a client that finds the name also finds
    // its methods.
    QVERIFY(serviceBus.registerService(QString::fromLatin1(kInterface)));

    WinAlerts::reset();
    WinAlerts::TestSeam::usePlatform(new DesktopAlertPlatform(this));
    await(WinAlerts::init());
}

void TestDesktopAlerts::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(u"fake-notifications"_s);
    daemon.kill();
    daemon.waitForFinished();
}

void TestDesktopAlerts::notificationsGoOverTheBusAndClicksComeBack()
{
    QString route;
    int chatId = 0;
    WinAlerts::onClick = [&](const QString &r, int, int c) {
        route = r;
        chatId = c;
    };
    await(WinAlerts::toast(u"Анна"_s, u"Привет"_s, u"chat"_s, 0, 12));
    QCOMPARE(service.shown.size(), 1);
    QCOMPARE(service.shown.at(0).app, u"QUILMO-2"_s);
    QCOMPARE(service.shown.at(0).summary, u"Анна"_s);
    QCOMPARE(service.shown.at(0).body, u"Привет"_s);
    QVERIFY(service.shown.at(0).actions.contains(u"default"_s));

    QDBusMessage click = QDBusMessage::createSignal(QString::fromLatin1(kPath),
                                                    QString::fromLatin1(kInterface), u"ActionInvoked"_s);
    // 1 is the id that Notify returned for the toast above, and the action key is the one just
    // checked in its list.
    click << uint(1) << u"default"_s;
    serviceBus.send(click);
    // The signal crosses the bus, so the route has to be waited for; the same callback sets
    // chatId, which can then be compared at once.
    QTRY_COMPARE(route, u"chat"_s);
    QCOMPARE(chatId, 12);
    QTRY_COMPARE(service.closed, QList<uint>{1});
}

void TestDesktopAlerts::bodyIsEscaped()
{
    // Notification services read the body as markup: a message text must not become a link or an image.
    const QString text = u"<img src=\"/dev/zero\"> <b>5 & 6</b>"_s;
    await(WinAlerts::toast(u"Анна"_s, text));
    // The toasts of earlier tests are still in the list, hence last().
    QCOMPARE(service.shown.last().body,
             u"&lt;img src=&quot;/dev/zero&quot;&gt; &lt;b&gt;5 &amp; 6&lt;/b&gt;"_s);
}

void TestDesktopAlerts::badgeIsPaintedOnTheWindowIcon()
{
    const qint64 plain = QApplication::windowIcon().cacheKey();
    await(WinAlerts::setBadge(4));
    QVERIFY(QApplication::windowIcon().cacheKey() != plain);
    QVERIFY(!QApplication::windowIcon().isNull());
    await(WinAlerts::clear());
}

// A thousand changes of the count (a message each) cost no more pictures than the badge has texts.
void TestDesktopAlerts::badgesReuseTheirIcons()
{
    QWidget window;
    window.show();
    QSet<qint64> icons;
    for (int change = 0; change < 1000; ++change) {
        await(WinAlerts::setBadge(change % 25));
        // Counts 0 to 24 come round forty times. Both icons go into one set, so a new picture for
        // either of them at a repeated count would push the size past 11.
        icons << QApplication::windowIcon().cacheKey() << window.windowIcon().cacheKey();
    }
    // The plain icon, badge_1 … badge_9 and badge_more.
    QCOMPARE(icons.size(), 11);
    await(WinAlerts::clear());
}

QTEST_MAIN(TestDesktopAlerts)
#include "tst_desktop_alerts.moc"

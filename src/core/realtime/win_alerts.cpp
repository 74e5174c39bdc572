#include "core/realtime/win_alerts.h"

#include "core/platform/alert_platform.h"
#include "core/platform/desktop_alert_platform.h"
#include "core/ui/plural.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTextStream>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

struct Shown
{
    QString id;
    QString route;
    qint64 taskId = 0;
    qint64 chatId = 0;
};

struct State
{
    QPointer<AlertPlatform> platform;
    bool enabled = false;
    QList<Shown> shown;         // clearShown's list, oldest first, at most kRemembered
    QHash<QString, Shown> live; // every notification of the session still on screen, for its click
    int shownBadge = -1;
    quint64 session = 0; // counts ended sessions: a notification shown across an end belongs to none
};

State &state()
{
    static State s;
    return s;
}

void report(const QString &line)
{
    QTextStream(stdout) << line << Qt::endl;
}

void dropShown(const QString &id)
{
    state().live.remove(id);
    state().shown.removeIf([&id](const Shown &item) { return item.id == id; });
}

void handleClick(const QString &id)
{
    const auto it = state().live.constFind(id);
    if (it == state().live.cend())
        return;
    const Shown item = *it;
    dropShown(id);
    state().platform->close(id);
    if (WinAlerts::onClick)
        WinAlerts::onClick(item.route, item.taskId, item.chatId);
}

void install(AlertPlatform *newPlatform)
{
    State &s = state();
    if (s.platform && s.platform != newPlatform)
        s.platform->disconnect();
    s.platform = newPlatform;
    QObject::connect(newPlatform, &AlertPlatform::clicked, newPlatform, &handleClick);
    QObject::connect(newPlatform, &AlertPlatform::closed, newPlatform, &dropShown);
}

AlertPlatform &platform()
{
    State &s = state();
    if (!s.platform)
        install(new DesktopAlertPlatform());
    return *s.platform;
}

} // namespace

void WinAlerts::usePlatform(AlertPlatform *platform)
{
    install(platform);
}

void WinAlerts::reset()
{
    State &s = state();
    s.enabled = false;
    s.shown.clear();
    s.live.clear();
    s.shownBadge = -1;
    onClick = nullptr;
}

QCoro::Task<> WinAlerts::init()
{
    const QString error = co_await platform().setUp(QString::fromLatin1(kAppName));
    if (!error.isEmpty()) {
        report(u"WinAlerts: уведомления недоступны: "_s + error);
        co_return;
    }
    state().enabled = true;
}

QCoro::Task<> WinAlerts::toast(QString title, QString body, QString route, qint64 taskId, qint64 chatId)
{
    if (!state().enabled)
        co_return;
    const quint64 session = state().session;
    const Shown item{QUuid::createUuid().toString(QUuid::WithoutBraces), route, taskId, chatId};
    state().live.insert(item.id, item);
    const QString error = co_await platform().show(item.id, title, body);
    if (!error.isEmpty()) {
        state().live.remove(item.id);
        report(u"WinAlerts: не удалось показать уведомление: "_s + error);
        co_return;
    }
    if (state().session != session) {
        platform().close(item.id); // the session ended while the service was still putting it up
        co_return;
    }
    if (!state().live.contains(item.id))
        co_return; // clicked or closed while it was being shown
    state().shown.append(item);
    while (state().shown.size() > kRemembered)
        state().shown.removeFirst();
}

QCoro::Task<> WinAlerts::clearShown()
{
    const QList<Shown> items = std::exchange(state().shown, {});
    for (const Shown &item : items) {
        state().live.remove(item.id);
        platform().close(item.id);
    }
    co_return;
}

void WinAlerts::endSession()
{
    const QHash<QString, Shown> items = std::exchange(state().live, {});
    state().shown.clear();
    ++state().session;
    for (const QString &id : items.keys())
        platform().close(id);
}

QCoro::Task<> WinAlerts::setBadge(int count)
{
    count = std::max(count, 0);
    if (count == state().shownBadge)
        co_return;
    state().shownBadge = count;
    const QString error = platform().setBadge(badgeAsset(count), count > 0 ? tooltip(count) : QString());
    if (!error.isEmpty())
        report(u"WinAlerts: не удалось поставить значок: "_s + error);
}

QCoro::Task<> WinAlerts::clear()
{
    state().shownBadge = -1;
    platform().setBadge(QString(), QString());
    co_return;
}

QString WinAlerts::badgeAsset(int count)
{
    if (count <= 0)
        return QString();
    const QString name = count < 10 ? QString::number(count) : u"more"_s;
    return u"assets/badges/badge_"_s + name + u".ico"_s;
}

QString WinAlerts::tooltip(int count)
{
    return QString::number(count) + u' ' + ruPlural(count, u"событие"_s, u"события"_s, u"событий"_s);
}

#include "core/realtime/realtime.h"

#include "core/net/api_base.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/notification_api.h"
#include "core/realtime/win_alerts.h"
#include "core/records/chat_list_api.h"
#include "core/session/avatar_api.h"
#include "core/session/presence_api.h"

#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kChatUpdatedPrefix = "chat-updated:";
constexpr int kLatestNotifications = 5;
constexpr auto kBrandTitle = "КВИЛМО-2";
constexpr auto kNewNotification = "Новое уведомление";
constexpr auto kNewMessage = "Новое сообщение";
constexpr auto kChatRoute = "chat";

struct Bus : QObject
{
    Bus() { retryTimer.setSingleShot(true); }

    bool running = false;
    QString email;
    QPointer<QWebSocket> channel;
    QTimer retryTimer;
    QTimer pingTimer;
    // A burst of events gives one count refresh in flight and one after it; the avatars the same.
    DelayedReload *counts = nullptr;
    DelayedReload *avatars = nullptr;
    bool everConnected = false;
    // An attempt failed before the first connection: the screens opened meanwhile found no server, so that
    // first connection wakes them as a reconnection does.
    bool missedServer = false;
    QSet<QString> online;
    int lastNotifUnread = 0;
    bool countsPrimed = false;
    // Which start the work in flight belongs to, and which count refresh is the latest: an answer for an
    // older session or an older refresh says nothing about now.
    quint64 session = 0;
    quint64 latestRefresh = 0;
    int refreshesUnderWay = 0; // count refreshes and avatar reloads
    Realtime::Intervals intervals;
};

Bus &bus();

// Still the same logged-in run as when the awaited work began.
bool sameSession(quint64 session)
{
    return bus().running && bus().session == session;
}

void closeSocket()
{
    Bus &b = bus();
    if (!b.channel)
        return;
    QWebSocket *socket = b.channel;
    b.channel = nullptr;
    socket->disconnect(&b);
    socket->abort();
    socket->deleteLater();
}

void scheduleRetry()
{
    Bus &b = bus();
    if (b.running && !b.retryTimer.isActive())
        b.retryTimer.start(b.intervals.retry);
}

void scheduleCounts()
{
    Bus &b = bus();
    if (b.running)
        b.counts->request();
}

void wakeAll()
{
    for (ObservableInt *counter : {&Realtime::chatsRev, &Realtime::deskRev, &Realtime::supplyRev,
                                   &Realtime::prodRev, &Realtime::notifRev, &Realtime::hrRev,
                                   &Realtime::cashRev, &Realtime::serviceRev, &Realtime::logiRev})
        counter->bump();
    scheduleCounts();
}

template <typename List> void applyOnline(const List &items)
{
    QSet<QString> fresh;
    for (const auto &item : items) {
        const QString key = ApiClient::emailKey(Api::asText(QJsonValue(item)));
        if (!key.isEmpty())
            fresh.insert(key);
    }
    if (fresh == bus().online)
        return;
    bus().online = fresh;
    Realtime::presenceRev.bump();
}

QCoro::Task<> pingOnce()
{
    Bus &b = bus();
    if (!b.running || b.email.isEmpty())
        co_return;
    const quint64 session = b.session;
    // A ping still out is enough: the next tick pings again.
    std::optional<Api::Flight> flight = Api::Flight::takeBackground({u"presence.ping"_s, b.email});
    if (!flight)
        co_return;
    const auto online = co_await ApiClient::presencePing(*flight, b.email);
    if (online && sameSession(session))
        applyOnline(*online);
}

QCoro::Task<> reloadAvatars()
{
    ++bus().refreshesUnderWay;
    const auto ended = qScopeGuard([] { --bus().refreshesUnderWay; });
    co_await ApiClient::fetchAvatars();
    Realtime::avatarRev.bump();
}

ObservableInt *areaCounter(const QString &type)
{
    static const QHash<QString, ObservableInt *> areas{
        {u"desk-updated"_s, &Realtime::deskRev},           {u"supply-updated"_s, &Realtime::supplyRev},
        {u"prod-updated"_s, &Realtime::prodRev},           {u"chats-updated"_s, &Realtime::chatsRev},
        {u"notifications-updated"_s, &Realtime::notifRev}, {u"hr-updated"_s, &Realtime::hrRev},
        {u"service-updated"_s, &Realtime::serviceRev},     {u"logistics-updated"_s, &Realtime::logiRev},
        {u"cash-updated"_s, &Realtime::cashRev},
    };
    return areas.value(type, nullptr);
}

void handleEvent(const QString &text)
{
    const QJsonObject event = Api::tryDecode(text);
    const QString type = Api::asText(event.value(u"type"));

    if (type == u"presence-updated") {
        if (event.value(u"online").isArray())
            applyOnline(event.value(u"online").toArray());
    } else if (type == u"avatars-updated") {
        bus().avatars->request();
    } else if (type == u"chats-updated" || type == u"notifications-updated" || type == u"desk-updated" ||
               type == u"supply-updated") {
        scheduleCounts();
    } else if (type == u"chats-seen") {
        // Only the user's own reading changes the own counts.
        const QString reader = ApiClient::emailKey(Api::asText(event.value(u"email")));
        if (!reader.isEmpty() && reader == ApiClient::emailKey(bus().email))
            scheduleCounts();
    }

    if (type.startsWith(QLatin1String(kChatUpdatedPrefix))) {
        Realtime::chatTaskId = type.mid(QLatin1String(kChatUpdatedPrefix).size());
        Realtime::chatTaskRev.bump();
    }

    if (ObservableInt *counter = areaCounter(type))
        counter->bump();
}

void connectSocket()
{
    Bus &b = bus();
    if (!b.running)
        return;
    closeSocket();
    const QUrl url = Realtime::socketUrl();
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, &b);
    // The first connection after the start wakes nothing: the screens have just loaded.
    const bool wakes = b.everConnected || b.missedServer;
    QObject::connect(socket, &QWebSocket::connected, &b, [wakes] {
        bus().everConnected = true;
        if (wakes && bus().running)
            wakeAll();
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, &b, &handleEvent);
    // The subscription ends at the first error or at the end of the stream; the retry timer takes over.
    const auto lost = [socket] {
        socket->disconnect(&bus());
        if (!bus().everConnected)
            bus().missedServer = true;
        scheduleRetry();
    };
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &b, lost);
    QObject::connect(socket, &QWebSocket::disconnected, &b, lost);
    b.channel = socket;
    socket->open(url);
}

QCoro::Task<> notifyNotification(QString email, quint64 session)
{
    const Api::Result<LatestNotifications> read =
        co_await ApiClient::fetchNotifications(email, kLatestNotifications);
    if (!sameSession(session))
        co_return;
    // Left unsaid on purpose: a list that did not read still tells of the new notification, in the general
    // words; the bell reads the list again and says its own failure.
    const LatestNotifications latest = read ? *read : LatestNotifications{};
    const auto unread = std::find_if(latest.items.cbegin(), latest.items.cend(),
                                     [](const AppNotification &item) { return !item.isRead; });
    if (unread == latest.items.cend()) {
        co_await WinAlerts::toast(QString::fromUtf8(kBrandTitle), QString::fromUtf8(kNewNotification));
        co_return;
    }
    const QString title = unread->title.isEmpty() ? QString::fromUtf8(kBrandTitle) : unread->title;
    co_await WinAlerts::toast(title, unread->body, unread->route, unread->taskId);
}

struct Candidate
{
    qint64 chatId = 0;
    qint64 lastAt = 0;
    QString lastText;
    int unread = 0;
    QString title;
};

QCoro::Task<> notifyMessage(QString email, quint64 session)
{
    const Api::Result<ChatList> read = co_await ApiClient::fetchChats(email);
    if (!sameSession(session))
        co_return;
    // A list that did not read still tells of the new message, in the general words: with no chats to name
    // it, the toast below says only that a message came, which is all that is known.
    const ChatList chats = read ? *read : ChatList();
    QList<Candidate> candidates;
    for (const ChatSummary &group : chats.groups)
        candidates.append({group.id, group.lastAt, group.lastText, group.unread, group.title});
    for (const MsgrContact &contact : chats.contacts)
        candidates.append({contact.chatId, contact.lastAt, contact.lastText, contact.unread,
                           contact.name.isEmpty() ? contact.email : contact.name});
    candidates.removeIf([](const Candidate &candidate) { return candidate.unread < 1; });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.lastAt > b.lastAt; });
    const QString route = QString::fromLatin1(kChatRoute);
    if (candidates.isEmpty()) {
        co_await WinAlerts::toast(QString::fromUtf8(kNewMessage), QString::fromUtf8(kNewMessage), route);
        co_return;
    }
    const Candidate newest = candidates.constFirst();
    // Named first: a conditional expression inside a co_await call is miscompiled by GCC 12.
    const QString body = newest.lastText.isEmpty() ? QString::fromUtf8(kNewMessage) : newest.lastText;
    co_await WinAlerts::toast(newest.title, body, route, 0, newest.chatId);
}

QCoro::Task<> refreshCounts()
{
    Bus &b = bus();
    if (!b.running || b.email.isEmpty())
        co_return;
    const QString email = b.email;
    const quint64 session = b.session;
    const quint64 ticket = ++b.latestRefresh;
    ++b.refreshesUnderWay;
    const auto ended = qScopeGuard([] { --bus().refreshesUnderWay; });
    const Api::Result<int> messages = co_await ApiClient::fetchUnreadCount(email);
    // After a logout the second count is not asked for: it would go out for a user who has left.
    if (!sameSession(session))
        co_return;
    const Api::Result<int> notifications = co_await ApiClient::fetchNotifUnreadCount(email);
    if (!sameSession(session) || ticket != b.latestRefresh)
        co_return;
    // A count that could not be read is not a zero: taking it as one would make the next good answer look
    // like new messages. The previous counts stand until both are read again.
    if (!messages || !notifications)
        co_return;

    const bool messagesRose = Realtime::msgUnread.value() < *messages;
    const bool notificationsRose = b.lastNotifUnread < *notifications;
    b.lastNotifUnread = *notifications;
    Realtime::msgUnread.set(*messages);

    if (Realtime::secondaryWindow)
        co_return;
    if (!b.countsPrimed) {
        b.countsPrimed = true; // what already waited at login raises no notification
    } else {
        if (notificationsRose)
            co_await notifyNotification(email, session);
        if (messagesRose && sameSession(session))
            co_await notifyMessage(email, session);
        if (!sameSession(session))
            co_return;
        if (Realtime::msgUnread.value() == 0 && b.lastNotifUnread == 0)
            co_await WinAlerts::clearShown();
    }
    // Two counts from the server may add up past an int.
    const qint64 total = qint64(*messages) + *notifications;
    co_await WinAlerts::setBadge(int(std::clamp<qint64>(total, 0, std::numeric_limits<int>::max())));
}

Bus &bus()
{
    // Lives for the process; made on first use, when the application object exists.
    static Bus *b = [] {
        auto *made = new Bus();
        QObject::connect(&made->retryTimer, &QTimer::timeout, made, &connectSocket);
        QObject::connect(&made->pingTimer, &QTimer::timeout, made, [] { pingOnce(); });
        const int delay = int(made->intervals.countDelay.count());
        made->counts = new DelayedReload(made, &refreshCounts, delay);
        made->avatars = new DelayedReload(made, &reloadAvatars, delay);
        return made;
    }();
    return *b;
}

} // namespace

void Realtime::setIntervals(const Intervals &intervals)
{
    Bus &b = bus();
    b.intervals = intervals;
    b.counts->setDelay(int(intervals.countDelay.count()));
    b.avatars->setDelay(int(intervals.countDelay.count()));
}

std::chrono::milliseconds Realtime::retryInterval()
{
    return bus().intervals.retry;
}

void Realtime::start(const QString &email)
{
    Bus &b = bus();
    b.email = email;
    b.running = true;
    b.countsPrimed = false;
    ++b.session;
    connectSocket();
    refreshCounts();
    b.pingTimer.stop();
    pingOnce();
    b.pingTimer.start(b.intervals.ping);
}

QCoro::Task<> Realtime::stop()
{
    Bus &b = bus();
    b.running = false;
    b.everConnected = false;
    b.missedServer = false;
    ++b.session;
    b.retryTimer.stop();
    b.pingTimer.stop();
    b.counts->cancel();
    b.avatars->cancel();
    closeSocket();
    b.lastNotifUnread = 0;
    msgUnread.set(0);
    b.countsPrimed = false;
    WinAlerts::endSession();
    co_await WinAlerts::clear();
    b.online.clear();
    presenceRev.bump();
    const QString email = std::exchange(b.email, QString());
    if (email.isEmpty())
        co_return;
    if (std::optional<Api::Flight> flight = Api::Flight::takeBackground({u"presence.offline"_s, email}))
        co_await ApiClient::presenceOffline(*flight, email);
}

bool Realtime::isOnline(const QString &email)
{
    const QString key = ApiClient::emailKey(email);
    if (key.isEmpty())
        return false;
    if (key == ApiClient::emailKey(bus().email))
        return true;
    return bus().online.contains(key);
}

QUrl Realtime::socketUrl()
{
    // The scheme is read from the parsed address: "HTTP://" is as valid as "http://".
    QUrl url = Api::url(u"/ws"_s);
    url.setScheme(url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 ? u"wss"_s : u"ws"_s);
    return url;
}

void Realtime::refreshCountsNow()
{
    scheduleCounts();
}

bool Realtime::hasWaitingWork()
{
    const Bus &b = bus();
    return b.counts->isBusy() || b.avatars->isBusy() || b.retryTimer.isActive() || b.refreshesUnderWay > 0;
}

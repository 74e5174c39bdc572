#include "core/notifications/notification_bell.h"

#include "core/net/api_json.h"
#include "core/net/load_generation.h"
#include "core/notifications/notif_dropdown.h"
#include "core/notifications/notifications_screen.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/notification_api.h"
#include "core/realtime/realtime.h"
#include "core/ui/cell_paint.h"
#include "core/ui/keys/popup_keys.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/navigator.h"
#include "core/ui/read_state.h"
#include "core/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSize = 40;
constexpr int kIconSize = 24;
constexpr int kBadgeMin = 16;
constexpr int kBadgeOutside = 4; // the badge reaches this far beyond the icon's top right corner
constexpr int kBadgePixels = 10;
constexpr int kBadgeLimit = 100; // from here the badge reads "99+"
constexpr int kDropdownLimit = 6;

NotificationBell::Intervals &intervals()
{
    static NotificationBell::Intervals value;
    return value;
}

bool refreshesBell(const QString &type)
{
    return type == u"notifications-updated" || type == u"desk-updated" || type == u"supply-updated";
}

void paintBellIcon(QPainter &p, const QRectF &box, const QColor &color)
{
    const qreal s = box.width();
    const auto pt = [&box, s](qreal x, qreal y) { return QPointF(box.left() + x * s, box.top() + y * s); };
    p.setPen(QPen(color, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath bell(pt(0.2, 0.72));
    bell.lineTo(pt(0.25, 0.62));
    bell.lineTo(pt(0.25, 0.42));
    bell.cubicTo(pt(0.25, 0.25), pt(0.36, 0.16), pt(0.5, 0.16));
    bell.cubicTo(pt(0.64, 0.16), pt(0.75, 0.25), pt(0.75, 0.42));
    bell.lineTo(pt(0.75, 0.62));
    bell.lineTo(pt(0.8, 0.72));
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawLine(pt(0.5, 0.08), pt(0.5, 0.16));
    p.drawArc(QRectF(pt(0.4, 0.72), pt(0.6, 0.9)), 180 * 16, 180 * 16);
}

} // namespace

struct NotificationBell::State
{
    QString email;
    NotificationHandler handler;
    int unread = 0;
    // The count's read alone: a failed one keeps the last count, and before any count it says so on the
    // badge, never as "nothing unread".
    ReadState<int> unreadState;
    bool closed = false;
    bool started = false;
    bool pressed = false;
    QPointer<QWebSocket> socket;
    QTimer reconnect;
    QTimer poll;
    QPointer<NotifDropdown> dropdown;
    ReadState<QList<AppNotification>> items; // the panel's list
    // An older answer of the same kind says nothing about now: a count asked just before "Прочитать все"
    // must not bring the old badge back.
    LoadGeneration counts;
    LoadGeneration overlays;
    // What the events ask for: however many arrive, one read of each in flight and one after it.
    DelayedReload *countRead = nullptr;
    DelayedReload *overlayRead = nullptr;
};

void NotificationBell::setIntervals(const Intervals &value)
{
    intervals() = value;
}

QString NotificationBell::badgeText(int count)
{
    if (count <= 0)
        return QString();
    return count >= kBadgeLimit ? u"99+"_s : QString::number(count);
}

NotificationBell::NotificationBell(const QString &email, NotificationHandler handler, QWidget *parent)
    : QWidget(parent), d(std::make_unique<State>())
{
    d->email = email;
    d->handler = std::move(handler);
    setObjectName(u"notificationBell"_s);
    setFixedSize(kSize, kSize);
    setToolTip(u"Уведомления"_s);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    tapKeys(this, [this] {
        if (isDropdownOpen())
            closeOverlay();
        else
            showOverlay();
    });
    d->countRead = new DelayedReload(
        this, [this] { return refreshCount(); }, 0);
    d->overlayRead = new DelayedReload(
        this, [this] { return reloadOverlay(); }, 0);
    d->reconnect.setSingleShot(true);
    connect(&d->reconnect, &QTimer::timeout, this, [this] {
        connectWs();
        d->countRead->request();
    });
    connect(&d->poll, &QTimer::timeout, d->countRead, &DelayedReload::request);
}

NotificationBell::~NotificationBell()
{
    d->closed = true;
    closeOverlay();
    d->reconnect.stop();
    d->poll.stop();
    closeSocket();
}

int NotificationBell::unreadCount() const
{
    return d->unread;
}

bool NotificationBell::isDropdownOpen() const
{
    return d->dropdown && d->dropdown->isVisible();
}

NotifList *NotificationBell::dropdownList() const
{
    return isDropdownOpen() ? d->dropdown->list() : nullptr;
}

bool NotificationBell::isReading() const
{
    return d->countRead->isBusy() || d->overlayRead->isBusy();
}

QSize NotificationBell::sizeHint() const
{
    return QSize(kSize, kSize);
}

void NotificationBell::setUnread(int count)
{
    const bool wasFailed = d->unreadState.failed();
    d->unreadState.take(count);
    if (wasFailed)
        showCountRead();
    if (count == d->unread)
        return;
    d->unread = count;
    update();
    Q_EMIT unreadChanged(count);
}

void NotificationBell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (d->started)
        return;
    d->started = true;
    refreshCount();
    connectWs();
    d->poll.start(intervals().poll);
}

QCoro::Task<> NotificationBell::refreshCount()
{
    const QString email = d->email.trimmed();
    if (email.isEmpty())
        co_return;
    QPointer<NotificationBell> self(this);
    const auto ticket = d->counts.take();
    const Api::Result<int> count = co_await ApiClient::fetchNotifUnreadCount(email);
    if (!self || !d->counts.isLatest(ticket))
        co_return;
    if (count) {
        setUnread(*count);
        co_return;
    }
    d->unreadState.take(count);
    showCountRead();
}

QString NotificationBell::shownBadge() const
{
    // Unread not known yet because its read failed: a mark in the badge's place, the reason in the tooltip.
    return d->unreadState.stage() == ReadStatus::Stage::FailedFirst ? u"?"_s : badgeText(d->unread);
}

void NotificationBell::showCountRead()
{
    setToolTip(d->unreadState.failed() ? u"Уведомления — не удалось прочитать число непрочитанных: "_s +
                                             d->unreadState.failure().words
                                       : u"Уведомления"_s);
    update();
}

void NotificationBell::closeSocket()
{
    if (!d->socket)
        return;
    QWebSocket *socket = d->socket;
    d->socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void NotificationBell::connectWs()
{
    if (d->closed)
        return;
    closeSocket();
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(socket, &QWebSocket::textMessageReceived, this, &NotificationBell::handleFrame);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &NotificationBell::scheduleReconnect);
    connect(socket, &QWebSocket::disconnected, this, &NotificationBell::scheduleReconnect);
    d->socket = socket;
    socket->open(Realtime::socketUrl());
}

void NotificationBell::scheduleReconnect()
{
    if (d->closed)
        return;
    closeSocket();
    // Restarting the one timer: a later error postpones the pending reconnection instead of adding another.
    d->reconnect.start(intervals().retry);
}

void NotificationBell::handleFrame(const QString &text)
{
    const QString type = Api::asText(Api::tryDecode(text).value(u"type"));
    if (!refreshesBell(type))
        return;
    d->countRead->request();
    if (isDropdownOpen())
        d->overlayRead->request();
}

void NotificationBell::mousePressEvent(QMouseEvent *event)
{
    d->pressed = event->button() == Qt::LeftButton;
}

void NotificationBell::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that closed the open dropdown never reaches the bell; its release must not open it again.
    const bool pressed = std::exchange(d->pressed, false);
    if (!pressed || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (isDropdownOpen())
        closeOverlay();
    else
        showOverlay();
}

void NotificationBell::showOverlay()
{
    d->items.forget();
    // One panel per bell, shown and hidden: each opening starts it afresh.
    if (!d->dropdown) {
        d->dropdown = new NotifDropdown(this);
        connect(d->dropdown, &NotifDropdown::chosen, this,
                [this](const AppNotification &item) { handleTapItem(item); });
        connect(d->dropdown, &NotifDropdown::showAll, this, [this] { handleShowAll(); });
        connect(d->dropdown, &NotifDropdown::readAll, this, [this] { handleReadAll(); });
        connect(d->dropdown, &NotifDropdown::retryRequested, d->overlayRead, &DelayedReload::request);
        // The keys work in the list as soon as it opens, and Escape comes back to the bell.
        popupKeys(d->dropdown, this, [this] { closeOverlay(); });
    }
    renderOverlay();
    d->dropdown->show();
    d->dropdown->raise();
    reloadOverlay();
}

void NotificationBell::closeOverlay()
{
    if (d->dropdown)
        d->dropdown->hide();
}

void NotificationBell::renderOverlay()
{
    if (d->dropdown)
        d->dropdown->showItems(d->items.underWay(),
                               d->items.hasValue() ? d->items.value() : QList<AppNotification>(),
                               d->items.failed() ? d->items.failure().words : QString());
}

QCoro::Task<> NotificationBell::reloadOverlay()
{
    QPointer<NotificationBell> self(this);
    d->items.asked();
    renderOverlay();
    const auto ticket = d->overlays.take();
    const Api::Result<LatestNotifications> result =
        co_await ApiClient::fetchNotifications(d->email, kDropdownLimit);
    if (!self || !d->overlays.isLatest(ticket))
        co_return;
    // A failed read keeps the list and the badge as they were; with nothing shown, it says the failure.
    if (result) {
        setUnread(result->unread);
        d->items.take(result->items);
    } else {
        d->items.take(Api::fail(result.error()));
    }
    renderOverlay();
}

QCoro::Task<> NotificationBell::handleTapItem(AppNotification item)
{
    QPointer<NotificationBell> self(this);
    closeOverlay();
    std::optional<Api::Flight> flight = Api::Flight::takeBackground(ApiClient::chosenReadKey(item));
    Api::Result<int> unread = Api::fail(Api::Failure{});
    if (flight)
        unread = co_await ApiClient::markChosenRead(*flight, d->email, item);
    if (!self)
        co_return;
    if (unread) {
        d->counts.invalidate();
        setUnread(*unread);
    }
    if (d->handler)
        d->handler(item.route, item.taskId);
}

QCoro::Task<> NotificationBell::handleShowAll()
{
    closeOverlay();
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer<NotificationBell> self(this);
    auto *list = new NotificationsScreen(d->email, d->handler);
    co_await navigator->pushForResult(list);
    if (self)
        refreshCount();
}

QCoro::Task<> NotificationBell::handleReadAll()
{
    QPointer<NotificationBell> self(this);
    std::optional<Api::Flight> flight = Api::Flight::takeBackground({u"notif.read-all"_s, d->email});
    if (!flight)
        co_return;
    const Api::Result<> done = co_await ApiClient::markAllNotificationsRead(*flight, d->email);
    if (!self || !done)
        co_return;
    d->counts.invalidate();
    setUnread(0);
    if (isDropdownOpen())
        reloadOverlay();
}

void NotificationBell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF icon((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    paintBellIcon(p, icon, underMouse() ? Theme::kText : Theme::kTextSecondary);

    const QString badge = shownBadge();
    if (badge.isEmpty())
        return;
    const QFont font = Theme::bodyFont(kBadgePixels, QFont::Bold);
    p.setFont(font);
    const qreal badgeWidth = qMax<qreal>(kBadgeMin, QFontMetricsF(font).horizontalAdvance(badge) + 8);
    const QRectF box(icon.right() + kBadgeOutside - badgeWidth, icon.top() - kBadgeOutside, badgeWidth,
                     kBadgeMin);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::kAccent);
    p.drawRoundedRect(box, kBadgeMin / 2.0, kBadgeMin / 2.0);
    p.setPen(Qt::white);
    drawCellText(p, box, Qt::AlignCenter, badge);
}

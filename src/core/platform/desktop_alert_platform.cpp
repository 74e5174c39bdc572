/*
 * Shows notifications through calls on the session bus and paints the badge onto the application's
 * window icon. setUp() comes first: it stores the name that show() sends and subscribes to the
 * signals that report clicks and closings. show() files the service's number under the caller's
 * identifier, and close() and both slots translate through that same table. setBadge() needs no
 * bus and works from the plain icon it keeps at its first use.
 */
#include "core/platform/desktop_alert_platform.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include <QCoro/QCoroSignal>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kService = "org.freedesktop.Notifications";
constexpr auto kPath = "/org/freedesktop/Notifications";
constexpr auto kInterface = "org.freedesktop.Notifications";
constexpr auto kDefaultAction = "default";
// In the notification protocol -1 leaves the time on screen to the service.
constexpr int kServerDefaultExpiry = -1;
constexpr int kIconSize = 64;
constexpr qreal kBadgeShare = 0.55; // of the icon's side
constexpr auto kSignIcon = ":/tarsu_znak.svg";

QDBusMessage call(const char *method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Sends the message and waits for its answer without blocking the event loop. A failed call also
// comes back as a message, of type ErrorMessage, so callers check the type before they read the
// arguments.
QCoro::Task<QDBusMessage> await(const QDBusMessage &message)
{
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(message));
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return watcher.reply();
}

// The badge's text: the digit of badge_1 ... badge_9, "9+" for badge_more.
QString badgeLabel(const QString &asset)
{
    // "icons/badge_3.ico" becomes "badge_3" and then "3". A name without an underscore is returned
    // whole, as indexOf() gives -1 and mid() then starts at 0.
    const QString name = asset.section(u'/', -1).section(u'.', 0, 0);
    const QString suffix = name.mid(name.indexOf(u'_') + 1);
    return suffix == u"more"_s ? u"9+"_s : suffix;
}

// Notification services may read the body as markup (links, images by path); ours is always plain text.
QString plainBody(const QString &text)
{
    return text.toHtmlEscaped();
}

QIcon signIcon()
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(QString::fromLatin1(kSignIcon)).render(&painter);
    return QIcon(pixmap);
}

QIcon withBadge(const QIcon &plain, const QString &label)
{
    QPixmap pixmap = plain.pixmap(kIconSize, kIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = kIconSize * kBadgeShare;
    // The disc fills the bottom right corner: its side is 64 * 0.55 = 35.2, so it runs from 28.8
    // to 64 both ways.
    const QRectF disc(kIconSize - side, kIconSize - side, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::kAccent);
    painter.drawEllipse(disc);
    painter.setPen(Qt::white);
    // Two characters need a smaller font to fit the disc: "3" is set at 35.2 * 0.65 = 22.88, "9+"
    // at 17.6.
    painter.setFont(Theme::bodyFont(side * (label.size() > 1 ? 0.5 : 0.65), QFont::Bold));
    drawMark(painter, disc, Qt::AlignCenter, label);
    return QIcon(pixmap);
}

} // namespace

QCoro::Task<QString> DesktopAlertPlatform::setUp(QString appName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return u"нет сеансовой шины D-Bus ("_s + bus.lastError().message() + u')';
    // A harmless question that shows nothing: an answer proves that a notification service is
    // there before anything is subscribed.
    const QDBusMessage answer = co_await await(call("GetServerInformation"));
    if (answer.type() == QDBusMessage::ErrorMessage)
        co_return answer.errorMessage();
    m_appName = appName;
    // Connecting to a bus signal takes the string form of SLOT, so the slots' names and parameter
    // types must stay in step with these strings.
    bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                u"NotificationClosed"_s, this, SLOT(onNotificationClosed(uint, uint)));
    co_return QString();
}

QCoro::Task<QString> DesktopAlertPlatform::show(QString id, QString title, QString body)
{
    QDBusMessage notify = call("Notify");
    // The arguments follow the order and types Notify expects. The uint 0 asks for a new
    // notification rather than replacing one, and the actions are pairs of key and label; the key
    // "default" stands for a click on the notification itself.
    notify << m_appName << uint(0) << QString() << title << plainBody(body)
           << QStringList{QString::fromLatin1(kDefaultAction), u"Открыть"_s} << QVariantMap()
           << kServerDefaultExpiry;
    const QDBusMessage answer = co_await await(notify);
    if (answer.type() == QDBusMessage::ErrorMessage)
        co_return answer.errorMessage();
    if (answer.arguments().isEmpty())
        co_return u"служба уведомлений не назвала номер"_s;
    m_serverIds.insert(id, answer.arguments().constFirst().toUInt());
    co_return QString();
}

void DesktopAlertPlatform::close(const QString &id)
{
    const auto it = m_serverIds.constFind(id);
    if (it == m_serverIds.cend())
        return;
    QDBusMessage message = call("CloseNotification");
    message << *it;
    // Dropped at once, so the service's NotificationClosed for this number finds no identifier and
    // closed() is not emitted for a closing we asked for. The number has to be in the message
    // before this, as erasing invalidates the iterator.
    m_serverIds.erase(it);
    QDBusConnection::sessionBus().asyncCall(message);
}

QString DesktopAlertPlatform::setBadge(const QString &asset, const QString &tooltip)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return u"нет окна для значка"_s;
    // Kept before the first badge is set; read later, the window icon could already carry a badge,
    // and the next one would be painted over it.
    if (m_plainIcon.isNull())
        m_plainIcon = QApplication::windowIcon().isNull() ? signIcon() : QApplication::windowIcon();
    QIcon icon = m_plainIcon;
    if (!asset.isEmpty()) {
        // Painted once per text: a count that changes with every message must not leave a picture behind each
        // time.
        const QString label = badgeLabel(asset);
        auto badge = m_badges.constFind(label);
        if (badge == m_badges.cend())
            badge = m_badges.insert(label, withBadge(m_plainIcon, label));
        icon = *badge;
    }
    // Cached icons keep their cache key, so asking for the badge already in place does not set the
    // icon again.
    if (QApplication::windowIcon().cacheKey() != icon.cacheKey())
        QApplication::setWindowIcon(icon);
    // Only windows that exist now get the text; one opened later has it from the next call on.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->setWindowIconText(tooltip);
    return QString();
}

void DesktopAlertPlatform::onActionInvoked(uint serverId, const QString &action)
{
    if (action != QLatin1String(kDefaultAction))
        return;
    // The table is searched by value; a number that is not ours gives an empty identifier and is
    // ignored. The entry stays after a click, until the notification closes.
    const QString id = m_serverIds.key(serverId);
    if (!id.isEmpty())
        Q_EMIT clicked(id);
}

void DesktopAlertPlatform::onNotificationClosed(uint serverId, uint)
{
    const QString id = m_serverIds.key(serverId);
    if (id.isEmpty())
        return;
    // Removed before the signal, so a receiver that calls close() with this identifier finds
    // nothing left to close.
    m_serverIds.remove(id);
    Q_EMIT closed(id);
}

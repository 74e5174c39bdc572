#pragma once

#include "core/platform/alert_platform.h"

#include <QHash>
#include <QIcon>

// Notifications through the desktop's notification service (org.freedesktop.Notifications on the session
// bus); the badge as the count painted on the window icon, its tooltip as the icon text of the windows.
class DesktopAlertPlatform : public AlertPlatform
{
    Q_OBJECT

public:
    using AlertPlatform::AlertPlatform;

    QCoro::Task<QString> setUp(QString appName) override;
    QCoro::Task<QString> show(QString id, QString title, QString body) override;
    void close(const QString &id) override;
    QString setBadge(const QString &asset, const QString &tooltip) override;

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &action);
    void onNotificationClosed(uint serverId, uint reason);

private:
    QString m_appName;
    QHash<QString, uint> m_serverIds; // our identifier to the service's
    QIcon m_plainIcon;                // the window icon without a badge
    QHash<QString, QIcon> m_badges;   // the window icon with each badge text shown so far ("1" … "9+")
};

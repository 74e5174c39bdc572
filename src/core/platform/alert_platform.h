#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

// What the desktop offers for notifications and the taskbar badge. WinAlerts decides what to show; an
// implementation only shows it, so tests can record the requests instead.
class AlertPlatform : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Prepares notifications under the application name; "" when they work, else what went wrong.
    virtual QCoro::Task<QString> setUp(QString appName) = 0;
    // Shows one notification under the caller's identifier; "" when shown, else what went wrong.
    virtual QCoro::Task<QString> show(QString id, QString title, QString body) = 0;
    // Takes a notification off the screen; failures are of no interest to anyone.
    virtual void close(const QString &id) = 0;
    // Shows the badge icon named by asset ("" removes the badge) with its tooltip; "" or what went wrong.
    virtual QString setBadge(const QString &asset, const QString &tooltip) = 0;

Q_SIGNALS:
    // The user chose the notification itself (not one of its buttons).
    void clicked(const QString &id);
    // The notification left the screen by the user's hand or by expiring.
    void closed(const QString &id);
};

#pragma once

#include "core/platform/alert_platform.h"

#include <QList>
#include <QStringList>

#include <QCoro/QCoroSignal>

// Records what WinAlerts asked the desktop for; a test plays the user's click with click().
class RecordingAlertPlatform : public AlertPlatform
{
    Q_OBJECT

public:
    struct Toast
    {
        QString id;
        QString title;
        QString body;
    };
    struct Badge
    {
        QString asset;
        QString tooltip;
    };

    QString setUpError;     // what setUp answers ("" = notifications work)
    bool holdShows = false; // show() answers only after releaseShows(), like a slow notification service
    QList<Toast> shown;
    QStringList closedIds;
    QList<Badge> badges;

    QCoro::Task<QString> setUp(QString) override { co_return setUpError; }
    QCoro::Task<QString> show(QString id, QString title, QString body) override
    {
        shown.append({id, title, body});
        if (holdShows)
            co_await qCoro(this, &RecordingAlertPlatform::showsReleased);
        co_return QString();
    }
    void close(const QString &id) override { closedIds.append(id); }
    QString setBadge(const QString &asset, const QString &tooltip) override
    {
        badges.append({asset, tooltip});
        return QString();
    }

    void click(int index) { Q_EMIT clicked(shown.at(index).id); }
    void releaseShows() { Q_EMIT showsReleased(); }

Q_SIGNALS:
    void showsReleased();
};

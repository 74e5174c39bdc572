#pragma once

#include "core/notifications/notification_handler.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class NotifList;
struct AppNotification;

// All of the user's latest notifications (up to 50), opened by the bell's "Показать все". Choosing one closes
// this screen and opens the notification's own screen in its place.
class NotificationsScreen : public QWidget
{
    Q_OBJECT

public:
    NotificationsScreen(const QString &email, NotificationHandler handler, QWidget *parent = nullptr);
    ~NotificationsScreen() override;

    NotifList *list() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> tap(AppNotification item);
    QCoro::Task<> readAll();

    struct State;
    std::unique_ptr<State> d;
};

#pragma once

#include "core/notifications/notification_handler.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class NotifList;
struct AppNotification;

// The bell of a title bar: the user's unread notification count as a badge, and on a click a dropdown of the
// six latest notifications. Each bell keeps its own push connection and a slow poll for as long as it
// exists, so a bell lower in the navigation stack stays current too.
class NotificationBell : public QWidget
{
    Q_OBJECT

public:
    NotificationBell(const QString &email, NotificationHandler handler, QWidget *parent = nullptr);
    ~NotificationBell() override;

    // The badge's text: "" for no badge, the count, or "99+" from 100.
    static QString badgeText(int count);

    // The bells' waiting times; tests shorten them instead of sleeping.
    struct Intervals
    {
        std::chrono::milliseconds retry{3000};
        std::chrono::milliseconds poll{60000};
    };
    static void setIntervals(const Intervals &intervals);

    QSize sizeHint() const override;

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void unreadChanged(int count);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int unreadCount() const;
    bool isDropdownOpen() const;
    // The open dropdown's list (nullptr when closed).
    NotifList *dropdownList() const;
    bool isReading() const;
    void setUnread(int count);
    void showCountRead();
    // The badge as painted: "" for none, the count, or a mark while the count could not be read.
    QString shownBadge() const;
    QCoro::Task<> refreshCount();
    void connectWs();
    void scheduleReconnect();
    void closeSocket();
    void handleFrame(const QString &text);
    void showOverlay();
    void closeOverlay();
    void renderOverlay();
    QCoro::Task<> reloadOverlay();
    QCoro::Task<> handleTapItem(AppNotification item);
    QCoro::Task<> handleShowAll();
    QCoro::Task<> handleReadAll();

    struct State;
    std::unique_ptr<State> d;
};

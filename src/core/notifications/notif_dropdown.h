#pragma once

#include "core/realtime/notification_api.h"

#include <QFrame>

class NotifList;

// The bell's dropdown: a popup window (any click outside closes it) with "Уведомления" and "Прочитать все",
// the latest notifications, and "Показать все".
class NotifDropdown : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = 340;
    static constexpr int kMaxHeight = 460;
    static constexpr int kGapBelowBell = 8;

    explicit NotifDropdown(QWidget *bell);

    NotifList *list() const { return m_list; }
    void showItems(bool loading, const QList<AppNotification> &items, const QString &failure = {});
    // Puts the top right corner kGapBelowBell below the bell's bottom right corner.
    void place();

Q_SIGNALS:
    void readAll();
    void showAll();
    void chosen(const AppNotification &item);
    void retryRequested();

private:
    QWidget *m_bell;
    NotifList *m_list;
};

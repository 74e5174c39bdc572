#pragma once

#include "core/realtime/notification_api.h"

#include <QWidget>

class LoadStatePage;
class NotifTile;
class QScrollArea;
class QVBoxLayout;

// The content of the bell's dropdown and of the list screen: a spinner while loading with nothing to show
// yet, "Пока нет уведомлений" for an empty list, otherwise the tiles with 1 px dividers, scrolling.
class NotifList : public QWidget
{
    Q_OBJECT

public:
    explicit NotifList(int spinnerSize, QWidget *parent = nullptr);

    // failure: the words of a read that failed, shown in place of the empty list's hint (a failed read is
    // never told as no notifications).
    void showItems(bool loading, const QList<AppNotification> &items, const QString &failure = {});
    // A wheel turn or a drag down past the top of the list asks for a reload (the list screen).
    void setPullToRefresh(bool enabled) { m_pull = enabled; }

    QList<NotifTile *> tiles() const;

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void chosen(const AppNotification &item);
    void pulled();
    // «Повторить» under a failed read was pressed: the owner reads the list again.
    void retryRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool showsSpinner() const;
    bool showsEmpty() const;
    QString failureText() const;
    bool atTop() const;

    QScrollArea *m_scroll;
    LoadStatePage *m_pages;
    QVBoxLayout *m_rows;
    bool m_pull = false;
    int m_dragFrom = -1;
};

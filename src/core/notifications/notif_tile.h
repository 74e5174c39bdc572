#pragma once

#include "core/realtime/notification_api.h"

#include <QWidget>

// One notification in the bell's dropdown and in the list: a dot (red while unread), the title, the body and
// how long ago it came. The whole tile is clickable.
class NotifTile : public QWidget
{
    Q_OBJECT

public:
    explicit NotifTile(const AppNotification &item, QWidget *parent = nullptr);

    const AppNotification &item() const { return m_item; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void chosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Lines;
    Lines linesFor(int width) const;

    AppNotification m_item;
    QString m_when;
};

#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

// A group's picture cut to a circle; the groups icon while it loads, when it fails or without a link.
void paintGroupAvatar(QPainter &p, const QRectF &circle, const QString &url);

// The same picture as a widget of a fixed size, repainted when the picture arrives.
class GroupAvatar : public QWidget
{
    Q_OBJECT

public:
    GroupAvatar(const QString &url, int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_url;
};

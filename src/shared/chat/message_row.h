#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>

// One message of a chat's list as the mouse reaches it: a right click opens its menu, a press held for a
// while counts as a long press (a drag of more than a few pixels lets go of it), and a click is a tap. A
// chat leaves out what its message does not answer to.
class MessageRow : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const QPoint &global)> menu; // none: the right click goes on to the parent
        std::function<void()> longPress;
        std::function<void()> tap; // not after a long press
        int holdMs = 500;          // how long a press is held to count as a long one
    };

    explicit MessageRow(Actions actions, QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Actions m_actions;
    QTimer m_press;
    QPoint m_pressAt;
};

#pragma once

#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QTimer>

#include <functional>

class QVariantAnimation;

// The rounded frame of one message. Its fill and border fade over 220 ms when the look changes, so a jump's
// highlight comes and goes softly.
class ChatBubble : public QFrame
{
    Q_OBJECT

public:
    enum class Look { other, own, highlighted };

    ChatBubble(Look look, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Paint
    {
        QColor fill;
        QColor border;
        double width = 1;
    };
    static Paint paintOf(Look look);

    Look m_look;
    Paint m_from;
    Paint m_to;
    double m_progress = 1;
    QVariantAnimation *m_fade = nullptr;
};

// One line of the conversation: what a right click, a long press or (while selecting) a tap on it does.
class MessageRow : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const QPoint &global)> menu; // none for a message that is not confirmed yet
        std::function<void()> longPress;
        std::function<void()> tap; // selection mode only
    };

    MessageRow(Actions actions, QWidget *parent = nullptr);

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

#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <deque>

class QLabel;

// One message bar: an optional round icon and the message, wrapping onto more lines when long.
class MessageBar : public QFrame
{
    Q_OBJECT

public:
    enum class Icon { None, Check, Error };
    enum class Placement { Floating, Attached }; // above the bottom edge with rounded corners, or along it

    MessageBar(const QString &message, Icon icon, Placement placement, QWidget *parent = nullptr);

    QString message() const { return m_message; }
    Placement placement() const { return m_placement; }
    // The message in another colour (a failure told in red text without an icon).
    void setTextColor(const QColor &color);
    // The frame in another colour (a failure or a result told by its border).
    void setBorderColor(const QColor &color);
    // A close button at the right end, for a bar that stays until it is closed.
    void addCloseButton();
    // The card inside the bar's rect: a floating bar keeps room around it for its shadow, which it paints
    // itself, so the shadow is part of the bar's rect and goes with it (an effect's shadow outside the rect
    // stayed on screen after the bar and was dragged along by scrolled lists).
    QRect cardRect() const;

Q_SIGNALS:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QColor m_border;
    QString m_message;
    Placement m_placement;
};

// The bars at the bottom of one window. A toast removes every bar shown or queued at once; other bars wait
// behind the one showing.
class MessageBars : public QObject
{
    Q_OBJECT

public:
    // The bars of the window that widget is shown in (created on first use, owned by that window).
    static MessageBars &of(QWidget *widget);

    void replaceAll(MessageBar *bar, std::chrono::milliseconds duration);
    void enqueue(MessageBar *bar, std::chrono::milliseconds duration);

    MessageBar *current() const { return m_current; }
    // How long the bar showing is shown in all, in milliseconds (-1 when none shows, 0 while it stays until
    // closed).
    int durationMs() const { return m_current ? (m_timer.isActive() ? m_timer.interval() : 0) : -1; }

    struct TestSeam; // defined by the tests alone

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MessageBars(QWidget *window);
    void showNext();
    void dropCurrent();
    void place();

    QWidget *m_window;
    QPointer<MessageBar> m_current;
    std::deque<std::pair<QPointer<MessageBar>, std::chrono::milliseconds>> m_queue;
    QTimer m_timer;
};

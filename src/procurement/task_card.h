#pragma once

#include "core/records/desk_task.h"
#include "shared/task_list_icons.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>

// What the list that owns a card lets the user do with its task. A menu entry exists only for an action
// given.
struct TaskCardActions
{
    std::function<void()> onTap;
    std::function<void()> onDoubleTap;
    std::function<void()> onDelete;
    std::function<void()> onDelivery;
    std::function<void()> onDocs;
    std::function<void()> onCancel;
    std::function<void()> onUncancel;
};

// How a card stands out in its list.
struct TaskCardLook
{
    bool selected = false; // the task open in the side panel
    bool dimmed = false;   // faded, as an archived task
};

// A card gesture bound to a member of the screen that owns the card; it does nothing once the screen is gone.
template <typename Screen, typename Method, typename... Args>
std::function<void()> screenAction(Screen *screen, Method method, Args... args)
{
    return [self = QPointer<Screen>(screen), method, args...] {
        if (self)
            (self.data()->*method)(args...);
    };
}

// The tile of one supply task in the procurement lists. It keeps no state and calls no server: it reports
// gestures to its owner, which decided by the actions it passed what the task's menu offers.
class TaskCard : public QFrame
{
    Q_OBJECT

public:
    struct MenuEntry
    {
        QString value; // "delivery", "docs", "cancel", "uncancel", "delete"
        QString text;
    };

    TaskCard(const DeskTask &task, TaskCardLook look, TaskCardActions actions,
             const QDateTime &now = QDateTime::currentDateTime(), QWidget *parent = nullptr);

    const DeskTask &task() const { return m_task; }

    struct TestSeam; // defined by the tests alone

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // How long a press is held before it opens the menu.
    static constexpr int kLongPressMs = 550;

    // Invoice sum and sum to pay disagree on a card that is not dimmed.
    bool isTinted() const;
    QList<MenuEntry> menuEntries() const;

    static QString _statusLabel(const DeskTask &task);
    static QColor _statusColor(const DeskTask &task);
    static int _paidPercent(const DeskTask &task);
    static bool _hasMoneyBlock(const DeskTask &task);
    static QString _dateFull(qint64 ms);
    static bool _overdue(qint64 ms, const QDateTime &now);
    static QString _deadlineText(qint64 ms, const QDateTime &now);
    static QColor _prioritetColor(const QString &prioritet);
    static ListIcon _zakazchikIcon(const QString &zakazchik);
    // The docs entry's text for the document count and percent.
    static QString docsEntryText(qint64 docsCount, qint64 docsPercent);

    bool _hasMenu() const;
    // Opens the menu at a global position; nothing opens without entries.
    void _showMenu(const QPoint &globalPos);
    QWidget *headerRow();
    QWidget *factsRow(const QDateTime &now);
    QWidget *peopleRow();
    QWidget *moneyBlock();
    void longPressed();

    DeskTask m_task;
    bool m_selected;
    TaskCardActions m_actions;
    bool m_dimmed;
    QTimer m_longPress;
    QPoint m_pressPos;
    bool m_longPressFired = false;
};

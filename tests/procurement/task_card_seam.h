#pragma once

#include "procurement/task_card.h"

// The card's look and menu as its list built it, and the rules it draws by.
struct TaskCard::TestSeam
{
    static bool isDimmed(const TaskCard &card) { return card.m_dimmed; }
    static bool isTinted(const TaskCard &card) { return card.isTinted(); }
    // The menu a right click or a long press opens, without waiting in its event loop.
    static QList<MenuEntry> menuEntries(const TaskCard &card) { return card.menuEntries(); }
    // A press is held and will open the menu unless released first.
    static bool holdsPress(const TaskCard &card) { return card.m_longPress.isActive(); }

    static QString _statusLabel(const DeskTask &task) { return TaskCard::_statusLabel(task); }
    static int _paidPercent(const DeskTask &task) { return TaskCard::_paidPercent(task); }
    static bool _hasMoneyBlock(const DeskTask &task) { return TaskCard::_hasMoneyBlock(task); }
    static QString _dateFull(qint64 ms) { return TaskCard::_dateFull(ms); }
    static bool _overdue(qint64 ms, const QDateTime &now) { return TaskCard::_overdue(ms, now); }
    static QString _deadlineText(qint64 ms, const QDateTime &now) { return TaskCard::_deadlineText(ms, now); }
    static QColor _prioritetColor(const QString &prioritet) { return TaskCard::_prioritetColor(prioritet); }
    static ListIcon _zakazchikIcon(const QString &zakazchik) { return TaskCard::_zakazchikIcon(zakazchik); }
    static QString docsEntryText(qint64 docsCount, qint64 docsPercent)
    {
        return TaskCard::docsEntryText(docsCount, docsPercent);
    }
};

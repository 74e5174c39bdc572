#pragma once

#include <QColor>
#include <QPixmap>

// The line icons of the procurement task lists that the task screens' set lacks, painted in code.
enum class ListIcon {
    clock,
    folder,
    person,
    tag,
    receipt,
    payments,
    block,
    undo,
    flame,
    tools,
    gear,
    lamp,
    bolt,
    building,
    wrench,
    label,
    box,
    refresh,
    assignment,
    cloudOff,
    report,
    list,
    download,
    hourglass,
    turnRight,
    searchOff,
    error,
    engineer,
    calendarNote,
    checklist,
};

QPixmap listPixmap(ListIcon icon, const QColor &color, int size);

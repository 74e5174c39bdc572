#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The small line icons of the task screens, painted in code so they need no icon font.
enum class TaskIcon {
    document,
    documentFilled,
    pencil,
    truck,
    warning,
    wallet,
    piggyBank,
    factory,
    bank,
    search,
    chevronDown,
    close,
    plus,
    balance,
    paperClip,
    file,
    calendar,
    send,
    bin,
    chat,
    history,
    eye,
    play,
    print,
    expand,
    check,
    reply,
    copy,
    image,
};

QPixmap taskPixmap(TaskIcon icon, const QColor &color, int size);
inline QIcon taskIcon(TaskIcon icon, const QColor &color, int size = 18)
{
    return QIcon(taskPixmap(icon, color, size));
}

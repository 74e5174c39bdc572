/*
 * Names the line icons the messenger draws and turns one of them, with a colour and a size in
 * pixels, into a pixmap or, through the inline wrapper, a QIcon.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The messenger's line icons, painted in code so they need no icon font.
enum class ChatIcon {
    search,
    clear,
    group,
    groupAdd,
    addPhoto,
    openWindow,
    chatBubble,
    pdf,
    document,
    table,
    slides,
    zip,
    article,
    blankFile,
    download,
    brokenImage,
    smiley,
    edit,
    leave,
    personAdd,
    remove,
    checked,
    unchecked,
    back,
    copy,
    select,
    reply,
    paste,
    attach,
    mic,
    send,
    chevron,
    check,
    doubleCheck,
    circleChecked,
    circleUnchecked,
    play,
    pause,
    reload,
};

QPixmap chatPixmap(ChatIcon icon, const QColor &color, int size);
inline QIcon chatIcon(ChatIcon icon, const QColor &color, int size = 20)
{
    // The QIcon is built from a single pixmap, so another colour takes another call.
    return QIcon(chatPixmap(icon, color, size));
}

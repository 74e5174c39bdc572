#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Small line icons of the viewers and print dialogs, painted in code so they need no emoji font.
enum class ViewerIcon {
    drawing,
    zoomIn,
    zoomOut,
    fit,
    print,
    info,
    external,
    close,
    lock,
    error,
    tick,
    pageStrip,
    singlePage,
    previous,
    next,
    download
};

QPixmap viewerPixmap(ViewerIcon icon, const QColor &color, int size);
inline QIcon viewerIcon(ViewerIcon icon, const QColor &color, int size = 20)
{
    return QIcon(viewerPixmap(icon, color, size));
}

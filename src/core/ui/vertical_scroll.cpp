/*
 * Builds an empty scroll area that lets the background through; the caller puts the content in.
 */
#include "core/ui/vertical_scroll.h"

#include <QScrollArea>

using namespace Qt::StringLiterals;

QScrollArea *verticalScroll(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(u"QScrollArea{background:transparent;}"_s);
    // The viewport is a widget of its own, so its fill is turned off separately.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

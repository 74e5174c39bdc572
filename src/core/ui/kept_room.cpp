/*
 * Holds a widget's place in its layout, by size policy while hidden and by minimum height while
 * its text is short.
 */
#include "core/ui/kept_room.h"

#include <QLabel>
#include <QSizePolicy>
#include <QWidget>

void keepRoomWhileHidden(QWidget *widget, bool keep)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(keep);
    widget->setSizePolicy(policy);
}

void keepRoomForLines(QLabel *label, int lines)
{
    const QMargins margins = label->contentsMargins();
    label->setMinimumHeight(label->fontMetrics().lineSpacing() * lines + margins.top() + margins.bottom());
    // Top alignment keeps a short message on the first line.
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    keepRoomWhileHidden(label);
}

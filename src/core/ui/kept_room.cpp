#include "core/ui/kept_room.h"

#include <QSizePolicy>
#include <QWidget>

void keepRoomWhileHidden(QWidget *widget, bool keep)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(keep);
    widget->setSizePolicy(policy);
}

/*
 * Keeps the accent mark as a dynamic property on the widget itself; only a real change schedules a
 * repaint.
 */
#include "core/ui/accent_frame.h"

#include <QWidget>

namespace {
constexpr auto kProperty = "accentFrame";
}

void setAccentFrame(QWidget *field, bool on)
{
    if (hasAccentFrame(field) == on)
        return;
    field->setProperty(kProperty, on);
    field->update();
}

bool hasAccentFrame(const QWidget *field)
{
    return field && field->property(kProperty).toBool();
}

/*
 * Turns a state string into a small widget for a layout; an unrecognised state still yields an
 * empty widget rather than null, so the caller can add it unchecked.
 */
#include "logistics/logi_chip.h"

#include "core/ui/theme.h"
#include "core/ui/tinted_pill.h"
#include "shared/task_icons.h"

#include <QWidget>

using namespace Qt::StringLiterals;

QWidget *logiChip(const QString &logiState, int fontSize)
{
    if (logiState == u"pool" || logiState == u"route")
        return tintedPill(u"ЗАБОР ГРУЗА"_s, Theme::kAccent, fontSize,
                          taskPixmap(TaskIcon::truck, Theme::kAccent, fontSize + 2));
    if (logiState == u"done")
        return tintedPill(u"ГРУЗ ЗАБРАН"_s, Theme::kSuccess, fontSize);
    return new QWidget;
}

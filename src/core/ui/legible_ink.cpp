#include "core/ui/legible_ink.h"

#include "core/ui/theme.h"

QColor legibleInk(const QColor &ink, const QColor &ground, double least)
{
    // In twentieths of the way: the smallest step that reads keeps the most of the hue.
    for (int step = 0; step <= 20; ++step) {
        const QColor shown = Theme::mix(ink, Theme::kText, step / 20.0);
        if (Theme::contrast(shown, ground) >= least)
            return shown;
    }
    return Theme::kText;
}

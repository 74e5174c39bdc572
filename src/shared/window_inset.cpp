/*
 * Measures the parent's top-level window: 1000 by 320 with a margin of 40 gives 920 by 300.
 */
#include "shared/window_inset.h"

#include <QWidget>

#include <algorithm>

QSize insetInWindow(const QWidget *parent, int margin, QSize fallback, int maxWidth)
{
    const QWidget *window = parent ? parent->window() : nullptr;
    if (!window)
        return fallback;
    return {std::min(maxWidth, window->width() - 2 * margin), std::max(300, window->height() - 2 * margin)};
}

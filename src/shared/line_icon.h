#pragma once

#include <QColor>
#include <QPixmap>

#include <functional>

class QPainter;

// A small line icon painted in code: `draw` paints on a 24 × 24 grid with a round 1.8 pen in the colour and
// no brush; the pixmap is `size` pixels square at the screen's pixel ratio.
QPixmap linePixmap(const QColor &color, int size, const std::function<void(QPainter &)> &draw);

#pragma once

#include <QSize>

class QWidget;

// The size of a large dialog over the window of `parent`: that window less `margin` on every side, at most
// `maxWidth` wide and at least 300 high; `fallback` when there is no window to fit.
QSize insetInWindow(const QWidget *parent, int margin, QSize fallback, int maxWidth = 1 << 24);

#pragma once

#include <QColor>

class QWidget;

// A one-pixel rule in a solid colour, painted by the widget itself: a style sheet per rule is parsed and
// matched for every card or row that carries one. dividerLine lies across (one pixel high),
// verticalDividerLine stands upright (one pixel wide).
QWidget *dividerLine(const QColor &color, QWidget *parent = nullptr);
QWidget *verticalDividerLine(const QColor &color, QWidget *parent = nullptr);

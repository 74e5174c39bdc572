#pragma once

#include <QColor>

class QWidget;

// A one-pixel rule in a solid colour, painted by the widget itself: a style sheet per rule is parsed and
// matched for every card or row that carries one. dividerLine lies across (one pixel high),
// verticalDividerLine stands upright (one pixel wide). `air` keeps that many empty pixels on either side of
// the line within the rule: a rule that stands between rows with room of its own.
QWidget *dividerLine(const QColor &color, QWidget *parent = nullptr, int air = 0);
QWidget *verticalDividerLine(const QColor &color, QWidget *parent = nullptr, int air = 0);

#pragma once

#include <QColor>

class QWidget;

// A one-pixel horizontal rule in a solid colour, painted by the widget itself: a style sheet per rule is
// parsed and matched for every card or row that carries one.
QWidget *dividerLine(const QColor &color, QWidget *parent = nullptr);

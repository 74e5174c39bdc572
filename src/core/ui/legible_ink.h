#pragma once

#include <QColor>

// `ink` moved toward the text colour just as far as it takes to read against `ground` at `least`:1: a text in
// its own colour on that colour's faint tint (a status chip) keeps its hue and still reads. Unchanged where
// it reads already.
QColor legibleInk(const QColor &ink, const QColor &ground, double least = 3.2);

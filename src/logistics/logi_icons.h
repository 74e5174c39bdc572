#pragma once

#include <QColor>
#include <QPixmap>

// The line icons of the logistics screens that the task icons do not have.
enum class LogiIcon { place, up, down, remove, undo, block, chevronLeft, chevronRight, route };

QPixmap logiPixmap(LogiIcon icon, const QColor &color, int size);

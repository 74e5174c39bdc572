#pragma once

#include <QColor>
#include <QPixmap>

// The line icons of the cash screens, drawn in code.
namespace CashIcons {

// Up and right for money paid out, down and left for money handed in.
QPixmap arrow(bool out, const QColor &color, int size);
QPixmap banknote(const QColor &color, int size);
QPixmap receipt(const QColor &color, int size);
QPixmap doubleTick(const QColor &color, int size);
QPixmap undo(const QColor &color, int size);
QPixmap chevron(const QColor &color, int size);
// A plus (or a minus) in a circle.
QPixmap plusMinus(bool plus, const QColor &color, int size);

} // namespace CashIcons

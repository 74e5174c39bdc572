#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The line icons of the control panel's tiles.
enum class HomeIcon { Chat, Lorry, Factory, People, Engineer, Route, Bank, Gear, AccountGear, Info };

void paintHomeIcon(QPainter &painter, HomeIcon icon, const QRectF &box, const QColor &color);

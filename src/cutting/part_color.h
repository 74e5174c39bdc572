#pragma once

#include <QColor>
#include <QString>

// Every part name gets one hue, the same on screen, on paper and in the lists: a 31-bit hash over the name's
// UTF-16 units, modulo 360.
namespace SheetScreen {
// Opaque and fairly strong, for the dark screen.
QColor _partColor(const QString &name);
} // namespace SheetScreen

namespace SheetPaper {
// A pastel of the same hue (saturation 0.45, lightness 0.78), for the printed sheets.
QColor _partColor(const QString &name);
} // namespace SheetPaper

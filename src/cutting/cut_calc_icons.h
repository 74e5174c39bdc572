#pragma once

#include <QColor>
#include <QIcon>

// The small line icons of the cutting calculation's buttons.
enum class CutIcon { archive, folder, calculator, copy, print, pdf };

QIcon cutIcon(CutIcon icon, const QColor &color, int size = 16);

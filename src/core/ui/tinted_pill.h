#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QWidget;

// A small rounded chip: the text in `color` (lightened where it would not read) on that colour at 15 % with a
// border at 50 %, an optional icon before it. The text is shown literally; the label inside is named "text".
QWidget *tintedPill(const QString &text, const QColor &color, int px, const QPixmap &icon = {},
                    QWidget *parent = nullptr);

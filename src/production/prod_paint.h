#pragma once

#include "core/ui/toggle_switch.h"
#include "production/prod_icons.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The small pieces the production rows and chips paint: one look whether a chip stands alone or is one cell
// of a painted table.

inline constexpr qreal kProdFlagHeight = 18;

QFont prodFlagFont();
// The width of a status chip with the text (and an icon).
qreal prodFlagWidth(const QString &text, bool icon);
// A status chip at `at`: text (and icon) in colour on the colour at 12 % with a border, clipped to maxWidth
// with an ellipsis. Without a painter it only measures. Answers its width.
qreal paintProdFlag(QPainter *painter, QPointF at, qreal maxWidth, const QString &text, const QColor &color,
                    std::optional<ProdIcon> icon);
// One line of text in a cell, elided to its width; nothing without a painter.
void paintProdText(QPainter *painter, const QRectF &cell, const QString &text, const QColor &color,
                   const QFont &font, Qt::Alignment align = Qt::AlignLeft);
// A done toggle (`look.on` once done): a ring or a check and the caps label, green and tinted once done, grey
// when it cannot be used. It draws no focus ring.
void paintProdToggle(QPainter &painter, const QRectF &rect, ToggleLook look, const QString &label);
// An outlined button: the icon and the caps label in `ink` in a rounded box with a `border` line.
void paintProdButton(QPainter &painter, const QRectF &rect, ProdIcon icon, const QString &label,
                     const QColor &ink, const QColor &border);

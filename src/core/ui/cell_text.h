#pragma once

#include <QString>

class QFontMetricsF;

// A figure: an amount, a count, a date or a time, maybe signed and with a short unit after it ("₽", "ч",
// "дн.", "₽/ч").
bool isFigure(const QString &text);

// What a cell of a table or a list shows of its text in the given width: the whole text where it fits; a
// name or a title cut with "…" at its end; a figure not at all, for a cut figure reads as another one
// ("…00,00" for 10 000,00) or loses its sign.
QString cellText(const QFontMetricsF &metrics, const QString &text, qreal width);
// The same for a text from the server, isolated first so that its own direction cannot turn the cell's.
QString isolatedCellText(const QFontMetricsF &metrics, const QString &text, qreal width);

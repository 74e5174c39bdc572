#pragma once

#include <QString>

class QFontMetricsF;

// A figure: an amount, a count, a date or a time, maybe signed and with a short unit after it ("₽", "ч",
// "дн.", "₽/ч").
bool isFigure(const QString &text);

// An identifier: the number of a task, an invoice or a node, a designation ("С-5013", "ПГ-200.01.001",
// "№ 1204"), a phone number. Cut, it reads as another one.
bool isIdentifier(const QString &text);

// What a cell of a table, a list or a card shows of its text in the given width (the cell rule): the whole
// text where it fits; a name or a title cut with "…" at its end; a figure or an identifier not at all, for a
// cut one reads as another ("…00,00" for 10 000,00, "С-…" for С-5013) or loses its sign. A text is never cut
// inside a word that holds a digit ("УЗЕЛ 452." for 452.3): the cut goes before that word.
struct CellCut
{
    QString shown;
    // Whether a figure, an identifier, or a count, a number or a date at the text's end was left out.
    bool lost = false;
};
CellCut cutCell(const QFontMetricsF &metrics, const QString &text, qreal width);

// The cell rule's text, and what it left out told (core/ui/left_out.h).
QString cellText(const QFontMetricsF &metrics, const QString &text, qreal width);
// The same for a text from the server, isolated so that its own direction cannot turn the cell's.
QString isolatedCellText(const QFontMetricsF &metrics, const QString &text, qreal width);

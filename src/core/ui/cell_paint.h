#pragma once

#include <QString>

class QPainter;
class QPointF;
class QRectF;

// Every text a painter draws goes through here (a test sees to it), so that what does not fit is neither
// clipped unseen nor run over its neighbour: on one line a text follows the cell rule (core/ui/cell_text.h) —
// whole where it fits, a name cut with "…", a figure or an identifier left out whole — and what the rule
// leaves out is told to the look check (core/ui/left_out.h). Text from the server is isolated in its own
// direction (core/ui/plain_text.h); the program's own texts come through unchanged.

// Draws the text in the box with the flags of QPainter::drawText. With Qt::TextWordWrap it takes as many
// lines as the box holds, the last one cut by the rule; otherwise one line as wide as the box.
void drawCellText(QPainter &painter, const QRectF &box, int flags, const QString &text);
// Draws the text on one line from the baseline's left end, in at most `width`.
void drawCellText(QPainter &painter, const QPointF &baseline, qreal width, const QString &text);

// Draws a mark of the program's own that its box is made for and that no data can widen: a sign ("!",
// "₽", "✓", "▾"), a letter, the word "PDF" of an icon. Never a name, a number or anything the server
// sends.
void drawMark(QPainter &painter, const QRectF &box, int flags, const QString &mark);

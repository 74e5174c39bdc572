#pragma once

#include <QString>

class QFont;
class QPainter;
class QRectF;

// A column's caption over a table a painter draws itself (a list of painted rows with a header of its own).
// A caption names its column and is never cut: it shows whole on one line where the column is wide enough,
// else broken between words onto as many lines as its box holds. One the box cannot hold whole is drawn cut
// and told to the look check (core/ui/left_out.h) as a cut header. A table makes each column at least
// captionWidth wide (core/ui/column_spans.h), or its header tall enough for the caption's lines.
void drawColumnCaption(QPainter &painter, const QRectF &box, int flags, const QString &caption);

// The width a caption takes whole on one line in the given font, in whole pixels.
qreal captionWidth(const QFont &font, const QString &caption);

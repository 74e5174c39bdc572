#pragma once

#include <QPoint>

#include <optional>

class QEvent;
class QStyledItemDelegate;

// The point the left button was released at, for a list delegate's editorEvent; none for any other event.
std::optional<QPoint> leftReleaseAt(const QEvent *event);

// What a list delegate's editorEvent takes from an event: a move repaints the view under the delegate (its
// rows follow the pointer) and is left to the view; a release of the left button gives the point it was
// released at, for the delegate to find what was pressed.
std::optional<QPoint> rowClickAt(QEvent *event, const QStyledItemDelegate *delegate);

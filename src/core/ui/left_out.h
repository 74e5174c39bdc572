#pragma once

#include <QString>

#include <functional>

// What the cell rule (core/ui/cell_text.h) leaves out as a text is drawn: a figure or an identifier not drawn
// at all, or a count, a number or a date cut off a text's end; and a column's caption not shown whole
// (core/ui/column_caption.h). A painter tells it without naming anyone; who wants to know (the look check,
// while it draws a window) listens, and nobody else pays for it.
namespace LeftOut {

enum class Kind {
    Figure,  // a figure or an identifier, or one cut off a text's end
    Caption, // a column's caption, whose column is then not named
};

// Hears the text given to be shown, the width it had, and what it is; an empty listener stops listening.
using Listener = std::function<void(const QString &text, qreal width, Kind kind)>;
void listen(Listener listener);

void tell(const QString &text, qreal width, Kind kind = Kind::Figure);

} // namespace LeftOut

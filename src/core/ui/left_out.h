#pragma once

#include <QString>

#include <functional>

// What the cell rule (core/ui/cell_text.h) leaves out as a text is drawn: a figure or an identifier not drawn
// at all, or a count, a number or a date cut off a text's end. A painter tells it without naming anyone; who
// wants to know (the look check, while it draws a window) listens, and nobody else pays for it.
namespace LeftOut {

// Hears the text given to be shown and the width it had; an empty listener stops listening.
using Listener = std::function<void(const QString &text, qreal width)>;
void listen(Listener listener);

void tell(const QString &text, qreal width);

} // namespace LeftOut

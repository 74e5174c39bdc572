#pragma once

#include <QString>
#include <QtGlobal>

class QFontMetrics;
class QFontMetricsF;
class QLabel;
class QWidget;

// Text that comes from the server or from a file is shown as it stands. A QLabel or a tooltip left to guess
// would read it as markup, and markup can name images that Qt then loads from any path.

// A label that shows its text literally, now and after every later setText(); the first text isolated as
// below.
QLabel *plainLabel(const QString &text, QWidget *parent);
// A tooltip that shows the text literally, line breaks kept.
QString plainToolTip(const QString &text);

// Text from the server as it stands beside the program's own: when it carries right-to-left letters or
// direction marks, it is set apart in a direction isolate that takes its direction from its own first letter,
// so that it never reorders the number, date or text next to it. The marks that force a direction on the
// letters after them (embeddings and overrides) are left out, so a name that begins with a right-to-left
// override reads as its letters go; so are closing marks that would end the isolate early. Other text comes
// back unchanged.
QString isolated(const QString &text);
// No line of any screen shows more characters than this: the widest screen in the narrowest of the program's
// fonts holds fewer. A line is cut to it before it is measured or shaped, so a name of a megabyte from the
// server costs what a long name costs, and the window goes on answering.
inline constexpr qsizetype kLongestShownLine = 2000;
// The text cut to what one line can show, whole characters only (a surrogate pair is never split).
QString lineShown(const QString &text);

// The text cut with "…" at its end to the width, cut to what one line can show first. Every line of the
// program that is cut to a width is cut through here (a test sees to it), so no line is measured whole.
QString elidedLine(const QFontMetrics &metrics, const QString &text, int width);
QString elidedLine(const QFontMetricsF &metrics, const QString &text, qreal width);

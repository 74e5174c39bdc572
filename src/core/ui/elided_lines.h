#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The text wrapped at word boundaries into lines of at most width pixels, at most maxLines of them; when it
// does not fit, the last line ends in "…". Each line is isolated in its own direction (core/ui/plain_text.h).
// Used by the tiles that show a title or a body in two lines.
QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines);

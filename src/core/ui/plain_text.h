#pragma once

#include <QString>

class QLabel;
class QWidget;

// Text that comes from the server or from a file is shown as it stands. A QLabel or a tooltip left to guess
// would read it as markup, and markup can name images that Qt then loads from any path.

// A label that shows its text literally, now and after every later setText().
QLabel *plainLabel(const QString &text, QWidget *parent);
// A tooltip that shows the text literally, line breaks kept.
QString plainToolTip(const QString &text);

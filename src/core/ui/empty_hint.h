#pragma once

#include <QString>

class QLabel;
class QWidget;

// The line a page or list shows when it has nothing to show (and, on the same spot, why a read failed):
// plain text, centred, in the secondary text colour, over whatever lies behind it.
QLabel *emptyHint(const QString &text, QWidget *parent);

#pragma once

#include <QString>

class QLabel;
class QWidget;

// The caption under a layout's thumbnail: its parts joined by " · " on one line of at most `width` pixels. A
// caption too long for the line (three-digit sheet and part counts) is set a little smaller; one that still
// does not fit breaks between its parts, so no number is ever cut.
QLabel *thumbCaption(const QStringList &parts, int width, QWidget *parent);

#pragma once

#include <QtGlobal>

class QWidget;

// Wraps the view that shows a task number so that a click copies the number. With enabled false or a number
// below 1 the view comes back unchanged.
QWidget *copyableTaskNumber(QWidget *screen, qint64 number, QWidget *view, bool enabled);

#pragma once

#include <QProgressBar> // complete, so callers place the bar as the widget it is

// A thin bar, `width` pixels wide, that runs back and forth while work of unknown length goes on: the
// loading indicator of the list and table pages that show a bar rather than a spinner.
QProgressBar *busyBar(int width, QWidget *parent);

#pragma once

#include <QString>

class QWidget;

// A pushed screen's class and the arguments it was built with, in constructor order, flags as 0/1:
// "SupplyScreen(me@q, approval, 1)"; "nothing" for no screen. Tests of the
// hubs and the notification routes compare what a tile or a route built against one line.
QString describeScreen(const QWidget *screen);

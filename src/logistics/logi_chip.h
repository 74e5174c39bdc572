#pragma once

#include <QString>

class QWidget;

// The cargo-pickup chip of a supply task: "pool" and "route" a red truck chip "ЗАБОР ГРУЗА", "done" a green
// "ГРУЗ ЗАБРАН", any other state an empty box.
QWidget *logiChip(const QString &logiState, int fontSize = 10);

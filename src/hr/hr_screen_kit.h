#pragma once

#include "core/realtime/delayed_reload.h"

#include <QString>

#include <functional>

class QListView;
class QWidget;

// The list of a staff screen: rows painted by its delegate on the screen's ground, without a frame or a
// selection, scrolled by the pixel, with a hand over the rows.
QListView *hrRowList(const QString &name, QWidget *parent);

// A staff screen loads when it is first shown and from then on again a moment after each change of the staff
// data: `first` at the first showing (by default the same as `load`), `load` after a change.
void hrLoadAndFollow(QWidget *screen, DelayedReload::Read load, std::function<void()> first = {});

#pragma once

#include "core/records/desk_task.h"
#include "core/records/prod_item.h"
#include "procurement/task_filter_chips.h"

#include <QList>
#include <QString>

// The arrival filter of the external deliveries, in the order of its chips.
enum class DeliveryFilter { all, none, partial, full };

const TaskFilterChips<DeliveryFilter> &deliveryChips();

// The closed tasks, the most recently closed first; tasks closed at the same moment keep the server's order.
QList<DeskTask> archivedByClosing(QList<DeskTask> tasks);

// What kitting takes over from a project: the items cut or bent (a laser, plasma, waterjet or bending stage),
// and for a kitting task of a cutting sub-area other than "main" only the items of that sub-area.
QList<ProdItem> komplItems(const QList<ProdItem> &projectItems, const QString &subarea);

#pragma once

#include <QList>
#include <QString>

struct DeskTask;

// The status filter of a board column, in the order of its chips.
enum class SupplyDeptFilter { all, inWork, rework, inPlan, paid, naSoglasovanii };

const QList<SupplyDeptFilter> &supplyDeptFilters();
QString filterChipText(SupplyDeptFilter filter);
bool filterMatch(SupplyDeptFilter filter, const DeskTask &task);

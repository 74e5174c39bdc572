#pragma once

#include "procurement/task_filter_chips.h"

// The status filter of a board column, in the order of its chips.
enum class SupplyDeptFilter { all, inWork, rework, inPlan, paid, naSoglasovanii };

const TaskFilterChips<SupplyDeptFilter> &supplyDeptChips();

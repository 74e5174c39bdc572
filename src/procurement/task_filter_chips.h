#pragma once

#include "core/records/desk_task.h"
#include "procurement/task_list_filter.h"

#include <QList>
#include <QString>

#include <utility>

// One chip of a task column's filter: the filter it stands for, its caption, and the test a task passes to be
// listed under it. A filter is a table of these in the order of its chips, "Всё" first.
template <typename Filter> struct TaskFilterChip
{
    Filter filter;
    QString text;
    bool (*passes)(const DeskTask &task);
};

template <typename Filter> using TaskFilterChips = QList<TaskFilterChip<Filter>>;

// The chip of a filter; the table's first for one it lacks.
template <typename Filter>
const TaskFilterChip<Filter> &chipOf(const TaskFilterChips<Filter> &chips, Filter filter)
{
    for (const TaskFilterChip<Filter> &chip : chips)
        if (chip.filter == filter)
            return chip;
    return chips.first();
}

// Where a filter's chip stands in the row; -1 for none.
template <typename Filter> int chipIndex(const TaskFilterChips<Filter> &chips, Filter filter)
{
    for (qsizetype i = 0; i < chips.size(); ++i)
        if (chips.at(i).filter == filter)
            return int(i);
    return -1;
}

// The chips as a task column shows them: the caption and the rule of each.
template <typename Filter>
QList<std::pair<QString, TaskListFilter::Rule>> columnChips(const TaskFilterChips<Filter> &chips)
{
    QList<std::pair<QString, TaskListFilter::Rule>> shown;
    for (const TaskFilterChip<Filter> &chip : chips)
        shown.append({chip.text, chip.passes});
    return shown;
}

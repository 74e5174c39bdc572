/*
 * Narrows a task model by the list's own rule and then by the task search, and hands out tasks by
 * their filtered row.
 */
#include "procurement/task_list_filter.h"

TaskListFilter::TaskListFilter(const TaskSearchState &state, Rule rule, QObject *parent)
    : TaskSearchFilter(state, parent), m_rule(std::move(rule))
{}

void TaskListFilter::setSourceModel(QAbstractItemModel *model)
{
    // Set before the base takes the model, since filtering reads m_tasks.
    m_tasks = qobject_cast<DeskTaskListModel *>(model);
    Q_ASSERT(m_tasks);
    TaskSearchFilter::setSourceModel(model);
}

const DeskTask &TaskListFilter::taskAt(int row) const
{
    // The row must be one the filter shows now; filtered row 0 may be source row 5.
    return m_tasks->taskAt(mapToSource(index(row, 0)).row());
}

QList<DeskTask> TaskListFilter::shownTasks() const
{
    QList<DeskTask> tasks;
    const int count = rowCount();
    tasks.reserve(count);
    for (int row = 0; row < count; ++row)
        tasks.append(taskAt(row));
    return tasks;
}

bool TaskListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_rule && !m_rule(m_tasks->taskAt(sourceRow)))
        return false;
    return TaskSearchFilter::filterAcceptsRow(sourceRow, sourceParent);
}

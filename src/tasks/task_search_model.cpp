/*
 * Holds the tasks of one view in a flat list model and filters them through a proxy. The filter
 * keeps a reference to the live search state, which must outlive it, and tests rows with a matcher
 * made from that state, so edits take effect at refilter().
 */
#include "tasks/task_search_model.h"

#include "core/ui/plain_text.h"

DeskTaskListModel::DeskTaskListModel(QObject *parent) : QAbstractListModel(parent) {}

void DeskTaskListModel::setTasks(QList<DeskTask> tasks)
{
    beginResetModel();
    m_tasks = std::move(tasks);
    endResetModel();
}

int DeskTaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant DeskTaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tasks.size())
        return {};
    const DeskTask &task = m_tasks.at(index.row());
    if (role == Qt::DisplayRole)
        return isolated(task.title);
    if (role == TaskRole)
        return QVariant::fromValue(task);
    return {};
}

TaskSearchFilter::TaskSearchFilter(const TaskSearchState &state, QObject *parent)
    : QSortFilterProxyModel(parent), m_state(state), m_matcher(state)
{}

void TaskSearchFilter::setSourceModel(QAbstractItemModel *model)
{
    // The task list model is read directly: copying every task into a QVariant on each keystroke would cost
    // more than the test itself.
    m_tasks = qobject_cast<DeskTaskListModel *>(model);
    // m_tasks is set before this call, which resets the proxy and may lead to rows being tested at
    // once.
    QSortFilterProxyModel::setSourceModel(model);
}

void TaskSearchFilter::refilter()
{
    m_matcher = TaskSearchMatcher(m_state);
    // This has the rows tested again, so the new matcher must already be in place.
    invalidateFilter();
}

bool TaskSearchFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_tasks)
        return m_matcher.matches(m_tasks->taskAt(sourceRow));
    const QVariant task = sourceModel()->index(sourceRow, 0, sourceParent).data(DeskTaskListModel::TaskRole);
    // A row that yields no task is let through.
    return !task.isValid() || m_matcher.matches(task.value<DeskTask>());
}

#pragma once

#include "tasks/task_search_model.h"

#include <functional>

// The task search of a list followed by the list's own rule (a status chip, the archive): what passes both is
// shown. The host calls refilter() when the search or its rule changes.
class TaskListFilter : public TaskSearchFilter
{
    Q_OBJECT

public:
    using Rule = std::function<bool(const DeskTask &task)>;

    TaskListFilter(const TaskSearchState &state, Rule rule, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;
    // The task at a row of this filter.
    const DeskTask &taskAt(int row) const;
    QList<DeskTask> shownTasks() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    Rule m_rule;
    const DeskTaskListModel *m_tasks = nullptr;
};

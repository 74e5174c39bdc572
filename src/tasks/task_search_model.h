#pragma once

#include "core/records/desk_task.h"
#include "tasks/task_search.h"

#include <QAbstractListModel>
#include <QList>
#include <QSortFilterProxyModel>

// A list of supply tasks for one view: thousands of tasks go through one model, never a widget per task.
class DeskTaskListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { TaskRole = Qt::UserRole + 1 };

    explicit DeskTaskListModel(QObject *parent = nullptr);

    void setTasks(QList<DeskTask> tasks);
    const QList<DeskTask> &tasks() const { return m_tasks; }
    const DeskTask &taskAt(int row) const { return m_tasks.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    // The display role is the title; TaskRole the whole task.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<DeskTask> m_tasks;
};

// Passes exactly the tasks the search state matches. The host calls refilter() from the panel's onChanged;
// the criteria are read then, once for the whole list.
class TaskSearchFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TaskSearchFilter(const TaskSearchState &state, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;
    void refilter();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const TaskSearchState &m_state;
    TaskSearchMatcher m_matcher;
    const DeskTaskListModel *m_tasks = nullptr;
};

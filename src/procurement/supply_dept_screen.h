#pragma once

#include "core/records/desk_task.h"
#include "procurement/supply_dept_filter.h"
#include "procurement/task_board_screen.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <memory>

class TaskColumn;

// What the user may do on the board; every right is off unless granted.
struct SupplyDeptRights
{
    bool mayDeleteMessages = false;
    bool mayDeleteTasks = false;
    bool canManageSupply = false;
    bool superAdmin = false;
};

// The procurement department's board "ОТДЕЛ СНАБЖЕНИЯ": the requests the user carries out and those the user
// filed, in two columns of task cards, an archive of closed requests, the task search, a side panel of the
// selected task and the filing of a new request.
class SupplyDeptScreen : public TaskBoardScreen
{
    Q_OBJECT

public:
    using Filter = SupplyDeptFilter;

    SupplyDeptScreen(const QString &email, SupplyDeptRights rights, QWidget *parent = nullptr);
    ~SupplyDeptScreen() override;

    const bool canManageSupply;

    // "assignee", "author" or "archive".
    TaskColumn *column(const QString &key) const;
    void select(qint64 taskId) override;

    struct TestSeam; // defined by the tests alone

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct State;
    std::unique_ptr<State> d;

    static bool _filterMatch(Filter filter, const DeskTask &task)
    {
        return chipOf(supplyDeptChips(), filter).passes(task);
    }
    const QList<DeskTask> &assigneeTasks() const;
    int foundCount() const;
    void setArchiveMode(bool on);
    // Closed requests stay out of the columns until a search field is filled.
    bool _archiveVisible(const DeskTask &task) const;
    // Both lists' closed requests that pass the search, each once, the most recently closed first.
    QList<DeskTask> _archivedTasks() const;
    bool _canEditArchive() const { return superAdmin; }
    QCoro::Task<> _load() override;
    void _header();
    QWidget *_column(const QString &key);
    void refreshBody();
    void refreshColumns();
    void refreshSidePanels();
    // The column that holds the selected task, none in the archive or without a selection.
    QWidget *selectedColumn() const;
    void searchChanged();
    class TaskCard *cardFor(const DeskTask &task);

    QCoro::Task<> _openForm();
    QCoro::Task<> _openFull(qint64 taskId);
    QCoro::Task<> _openDocs(DeskTask task);
    QCoro::Task<> _cancelTask(DeskTask task);
    QCoro::Task<> _uncancelTask(DeskTask task);
    QCoro::Task<> _confirmDeleteTask(DeskTask task);
};

#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "tasks/task_search.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class QVBoxLayout;
class TaskSearchButton;
class TaskSidePanels;

// What the procurement task boards (the supply department's and the deliveries') share: who looks and what
// may be deleted there, the task search, the selected task with its side panel, and the load under way.
class TaskBoardScreen : public QWidget
{
    Q_OBJECT

public:
    ~TaskBoardScreen() override;

    const QString email;
    const bool mayDeleteMessages;
    const bool mayDeleteTasks;
    const bool superAdmin;

    qint64 selectedId() const { return m_selectedId; }
    virtual void select(qint64 taskId) = 0;

    struct TestSeam; // defined by the tests alone

protected:
    // The board starts as an empty column for its title bar and body (boardColumn). The rights are the
    // board's own struct, of which the shared ones are taken.
    template <typename Rights>
    TaskBoardScreen(const QString &objectName, const QString &email, const Rights &rights, QWidget *parent)
        : TaskBoardScreen(objectName, email, rights.mayDeleteMessages, rights.mayDeleteTasks,
                          rights.superAdmin, parent)
    {}
    TaskBoardScreen(const QString &objectName, const QString &email, bool mayDeleteMessages,
                    bool mayDeleteTasks, bool superAdmin, QWidget *parent);
    QVBoxLayout *boardColumn() const;
    virtual QCoro::Task<> _load() = 0;
    // A task left the board (deleted or cancelled): the selection leaves it, and the board loads again.
    void dropTask(qint64 taskId);

    // Of the board's lists: until one answer came the body waits; the columns say their own failures.
    ReadStatus m_read;
    qint64 m_selectedId = 0;
    TaskSearchState m_search;
    LoadGeneration m_loads;
    TaskSearchButton *m_searchButton = nullptr;
    std::unique_ptr<TaskSidePanels> m_panels;
};

#pragma once

#include "tasks/quick_panel.h"
#include "tasks/task_search_panel.h"

#include <QPointer>
#include <QString>

#include <functional>

class QBoxLayout;
class QWidget;
class TaskSearchButton;
class TaskSearchState;

// The two panels at the right of a procurement task list: the task search (300 px) and the side panel of the
// selected task (420 px, built anew for every task). Each is made when it is to show and dropped when not.
class TaskSidePanels
{
public:
    struct Search
    {
        QString actorEmail;
        TaskSearchState *state = nullptr;
        QString title;
        std::function<void()> onChanged;
        std::function<int()> found;
        TaskSearchButton *button = nullptr; // the title bar's button, highlighted while the panel is open
    };

    // What the task's panel reports to the list.
    struct TaskHooks
    {
        std::function<void()> onClose;
        std::function<void(qint64 taskId)> onOpenFull;
        std::function<void()> onChanged;
    };

    using TaskFlags = QuickPanelOptions;

    TaskSidePanels(QBoxLayout *row, Search search, TaskHooks hooks);

    // Opens or closes the search panel; the panel's own close button closes it too.
    void setSearchOpen(bool open);
    void toggleSearch() { setSearchOpen(!m_search); }
    TaskSearchPanel *searchPanel() const { return m_search; }
    // Updates the open search panel's found count.
    void refreshFound();

    // Shows the panel of the task unless that task's panel already shows with the same rights and generation;
    // 0 closes it. A new generation builds the panel afresh, so that it reads the task again.
    void showTask(qint64 taskId, const TaskFlags &flags, int generation = 0);
    QuickPanel *quickPanel() const { return m_quick; }

private:
    qint64 shownTaskId() const { return m_quick ? m_quickId : 0; }

    QBoxLayout *m_row;
    Search m_searchSpec;
    TaskHooks m_hooks;
    QPointer<TaskSearchPanel> m_search;
    QPointer<QuickPanel> m_quick;
    qint64 m_quickId = 0;
    TaskFlags m_quickFlags;
    int m_quickGeneration = 0;
};

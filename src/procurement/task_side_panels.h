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
// Where the row cannot hold both beside the list's least width, the panel opened last shows and the other
// steps aside until there is room again or the one in front closes; nothing runs past the window's edge
// and the cards are not crushed.
class TaskSidePanels
{
public:
    // The narrowest task column whose cards still show their chips, title, sums and bars whole.
    static constexpr int kColumnLeast = 330;

    struct Search
    {
        QString actorEmail;
        TaskSearchState *state = nullptr;
        QString title;
        std::function<void()> onChanged;
        std::function<int()> found;
        TaskSearchButton *button = nullptr; // the title bar's button, highlighted while the panel is open
        std::function<int()> listLeast;     // the list's least width; empty: one column's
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
    ~TaskSidePanels();

    // Opens or closes the search panel; the panel's own close button closes it too.
    void setSearchOpen(bool open);
    // The title bar's button: opens the search, brings it forward where it stepped aside, or closes it.
    void toggleSearch();
    TaskSearchPanel *searchPanel() const { return m_search; }
    // Updates the open search panel's found count.
    void refreshFound();

    // Shows the panel of the task unless that task's panel already shows with the same rights and generation;
    // 0 closes it. A new generation builds the panel afresh, so that it reads the task again.
    void showTask(qint64 taskId, const TaskFlags &flags, int generation = 0);
    QuickPanel *quickPanel() const { return m_quick; }

private:
    qint64 shownTaskId() const { return m_quick ? m_quickId : 0; }
    // Shows both panels where the row holds them beside the list, else only the one opened last.
    void arrange();

    QBoxLayout *m_row;
    Search m_searchSpec;
    TaskHooks m_hooks;
    QPointer<TaskSearchPanel> m_search;
    QPointer<QuickPanel> m_quick;
    qint64 m_quickId = 0;
    TaskFlags m_quickFlags;
    int m_quickGeneration = 0;
    bool m_searchLast = false; // the search was opened (or brought forward) after the task's panel
    QPointer<QObject> m_watch; // tells of the row's resizes
};

#include "procurement/task_side_panels.h"

#include "tasks/quick_panel.h"
#include "tasks/task_search_button.h"
#include "tasks/task_search_panel.h"

#include <QBoxLayout>

namespace {

constexpr int kSearchWidth = 300;
constexpr int kQuickWidth = 420;

void drop(QWidget *panel)
{
    panel->hide();
    panel->deleteLater();
}

} // namespace

TaskSidePanels::TaskSidePanels(QBoxLayout *row, Search search, TaskHooks hooks)
    : m_row(row), m_searchSpec(std::move(search)), m_hooks(std::move(hooks))
{}

void TaskSidePanels::setSearchOpen(bool open)
{
    if (open && !m_search) {
        m_search = new TaskSearchPanel(
            *m_searchSpec.state, m_searchSpec.onChanged, [this] { setSearchOpen(false); },
            m_searchSpec.found(), m_searchSpec.title);
        m_search->setFixedWidth(kSearchWidth);
        // After the list, before the task's panel.
        const int at = m_quick ? m_row->indexOf(m_quick) : m_row->count();
        m_row->insertWidget(at, m_search);
        m_search->show();
        m_search->setFocus();
    } else if (!open && m_search) {
        drop(m_search);
        m_search = nullptr;
    }
    if (m_searchSpec.button)
        m_searchSpec.button->setOpen(open);
}

void TaskSidePanels::refreshFound()
{
    if (m_search)
        m_search->setFound(m_searchSpec.found());
}

void TaskSidePanels::showTask(qint64 taskId, const TaskFlags &flags, int generation)
{
    if (shownTaskId() == taskId &&
        (taskId <= 0 || (m_quick && m_quickFlags == flags && m_quickGeneration == generation)))
        return;
    if (m_quick) {
        drop(m_quick);
        m_quick = nullptr;
    }
    if (taskId <= 0)
        return;
    const TaskHooks hooks = m_hooks;
    m_quick = new QuickPanel(
        taskId, m_searchSpec.actorEmail, hooks.onClose, [hooks, taskId] { hooks.onOpenFull(taskId); },
        hooks.onChanged, flags);
    m_quickId = taskId;
    m_quickFlags = flags;
    m_quickGeneration = generation;
    m_quick->setFixedWidth(kQuickWidth);
    m_row->addWidget(m_quick);
    m_quick->show();
}

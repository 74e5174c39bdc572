/*
 * Places a search panel and a task's quick panel to the right of a list in one row. When the page
 * is too narrow for the list and both panels, only the one opened last is shown, and the other
 * stays alive but hidden until there is room or the shown one closes. Opening a panel and resizing
 * the page both lead to arrange(), which makes that choice from the page's width and m_searchLast.
 */
#include "procurement/task_side_panels.h"

#include "tasks/quick_panel.h"
#include "tasks/task_search_button.h"
#include "tasks/task_search_panel.h"

#include <QBoxLayout>
#include <QEvent>

namespace {

constexpr int kSearchWidth = 300;
constexpr int kQuickWidth = 420;

// Deletion waits for the event loop because a panel can ask for its own closing from a callback,
// as the search panel does; hiding takes it off the row at once.
void drop(QWidget *panel)
{
    panel->hide();
    panel->deleteLater();
}

// Calls back on each resize of the widget it watches.
class ResizeWatch : public QObject
{
public:
    ResizeWatch(QWidget *watched, std::function<void()> resized)
        : QObject(watched), m_resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        return false;
    }

private:
    std::function<void()> m_resized;
};

} // namespace

TaskSidePanels::TaskSidePanels(QBoxLayout *row, Search search, TaskHooks hooks)
    : m_row(row), m_searchSpec(std::move(search)), m_hooks(std::move(hooks))
{
    // The row must already belong to a widget, or resizes go unwatched.
    if (QWidget *page = row->parentWidget())
        m_watch = new ResizeWatch(page, [this] { arrange(); });
}

TaskSidePanels::~TaskSidePanels()
{
    // The watch is a child of the page and its callback holds `this`, so it must not outlive this
    // object.
    delete m_watch;
}

void TaskSidePanels::toggleSearch()
{
    // A search that stepped aside is brought back rather than closed. isHidden() tells that apart
    // from a panel that is invisible merely because its page is.
    if (m_search && m_search->isHidden()) {
        m_searchLast = true;
        arrange();
        m_search->setFocus();
        return;
    }
    setSearchOpen(!m_search);
}

void TaskSidePanels::arrange()
{
    if (!m_search || !m_quick)
        return;
    const QWidget *page = m_row->parentWidget();
    const QMargins margins = m_row->contentsMargins();
    const int least = m_searchSpec.listLeast ? m_searchSpec.listLeast() : kColumnLeast;
    // Three columns have two gaps. With a least list width of 500, margins of 10 a side and
    // spacing 12, both panels need 500 + 300 + 420 = 1220 of room, that is a page 1264 wide; at
    // 1263 one steps aside.
    const int room = page->width() - margins.left() - margins.right() - 2 * m_row->spacing();
    const bool both = room >= least + kSearchWidth + kQuickWidth;
    m_search->setVisible(both || m_searchLast);
    m_quick->setVisible(both || !m_searchLast);
}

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
        m_searchLast = true;
        arrange();
        m_search->setFocus();
    } else if (!open && m_search) {
        drop(m_search);
        m_search = nullptr;
        // The task's panel that stepped aside for the search comes back.
        if (m_quick)
            m_quick->show();
    }
    // Set even when the panel did not change, so the button follows however the search was opened
    // or closed.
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
    // The same task with equal flags and generation keeps its panel; a new generation alone, say 3
    // to 4, builds it anew.
    if (shownTaskId() == taskId &&
        (taskId <= 0 || (m_quick && m_quickFlags == flags && m_quickGeneration == generation)))
        return;
    if (m_quick) {
        drop(m_quick);
        m_quick = nullptr;
    }
    if (taskId <= 0) {
        // The search that stepped aside for the task's panel comes back.
        if (m_search)
            m_search->show();
        return;
    }
    // The lambda below carries its own copy of the hooks and the id instead of `this`, as a
    // dropped panel lives on until the event loop deletes it.
    const TaskHooks hooks = m_hooks;
    m_quick = new QuickPanel(
        taskId, m_searchSpec.actorEmail, hooks.onClose, [hooks, taskId] { hooks.onOpenFull(taskId); },
        hooks.onChanged, flags);
    m_quickId = taskId;
    m_quickFlags = flags;
    m_quickGeneration = generation;
    m_quick->setFixedWidth(kQuickWidth);
    // Goes last in the row; setSearchOpen() counts on this when it inserts the search before it.
    m_row->addWidget(m_quick);
    m_quick->show();
    m_searchLast = false;
    arrange();
}

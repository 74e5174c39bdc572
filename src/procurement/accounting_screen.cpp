/*
 * Shows the accounting tasks in one searchable column with a side panel for the selected one. The
 * first show starts _load, and so do the title bar's control, the realtime revisions and the
 * return from a task or a deletion; the answer goes through the read status into the list before
 * refresh redraws the rest. The search state lives in State and is handed to both the column and
 * the panels, so a change of search must refilter the column before the counts are read. Selection
 * is a task id, with 0 for none.
 */
#include "procurement/accounting_screen.h"

#include "core/net/load_generation.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/read_state.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "procurement/icon_note.h"
#include "procurement/task_card.h"
#include "procurement/task_column.h"
#include "procurement/task_list_controls.h"
#include "procurement/task_lists_api.h"
#include "procurement/task_side_panels.h"
#include "shared/task_icons.h"
#include "tasks/quick_panel.h"
#include "tasks/task_cancel.h"
#include "tasks/task_docs_dialog.h"
#include "tasks/task_screen.h"
#include "tasks/task_search.h"
#include "tasks/task_search_button.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

struct AccountingScreen::State
{
    ReadStatus read; // of the tasks, which the list holds
    bool started = false;
    qint64 selectedId = 0;
    TaskSearchState search;
    LoadGeneration loads;

    TaskSearchButton *searchButton = nullptr;
    LoadStatePage *body = nullptr;
    TaskColumn *list = nullptr;
    std::unique_ptr<TaskSidePanels> panels;
};

AccountingScreen::AccountingScreen(const QString &email, QWidget *parent)
    : QWidget(parent), email(email), d(std::make_unique<State>())
{
    setObjectName(u"accountingScreen"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new ScreenTitleBar(u"БУХГАЛТЕРИЯ"_s, this);
    column->addWidget(bar);

    QWidget *viewOnly = iconNote(taskPixmap(TaskIcon::eye, Theme::kTextSecondary, 14), u"только просмотр"_s);
    viewOnly->setObjectName(u"viewOnly"_s);
    viewOnly->setAttribute(Qt::WA_StyledBackground);
    viewOnly->setStyleSheet(
        u"#viewOnly{border:1px solid %1;border-radius:5px;}"_s.arg(Theme::css(Theme::kBorder)));
    viewOnly->layout()->setContentsMargins(6, 2, 8, 2);
    bar->addControl(viewOnly);

    // Both callbacks are for later clicks: d->panels is still null here and gets its value near
    // the end of the constructor.
    d->searchButton = addTaskListControls(
        bar, [this] { d->panels->toggleSearch(); }, [this] { _load(); });

    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    // The empty text depends on how many tasks the column holds: none at all says there are no
    // tasks, otherwise the search has hidden them.
    d->list = new TaskColumn(
        {u"ВСЕ ЗАДАЧИ"_s,
         taskPixmap(TaskIcon::bank, Theme::kAccent, 18),
         false,
         [](int held) { return held == 0 ? u"Задач пока нет"_s : u"По условиям поиска ничего не найдено"_s; },
         {},
         [this] { _load(); }},
        d->search, {}, [this](const DeskTask &task) { return cardFor(task); });
    row->addWidget(d->list, 1);
    d->body = new LoadStatePage(page, {});
    column->addWidget(d->body, 1);
    d->panels = std::make_unique<TaskSidePanels>(
        row,
        TaskSidePanels::Search{email, &d->search, u"Поиск по задачам"_s,
                               [this] {
                                   // Refilter first: the found count handed to the panel below is
                                   // the column's shownCount, which follows from the filter.
                                   d->list->refilter();
                                   d->searchButton->setCount(d->search.activeCount());
                                   d->panels->refreshFound();
                               },
                               [this] { return d->list->shownCount(); }, d->searchButton},
        TaskSidePanels::TaskHooks{[this] { select(0); }, [this](qint64 taskId) { _openFull(taskId); },
                                  [this] { _load(); }});

    auto *reload = new DelayedReload(this, [this] { return _load(); });
    reload->watch(Realtime::deskRev);
    reload->watch(Realtime::supplyRev);
    refresh();
}

AccountingScreen::~AccountingScreen() = default;

void AccountingScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // exchange returns the old value, so the first show loads and later shows, such as coming back
    // from another screen, do not.
    if (std::exchange(d->started, true))
        return;
    _load();
}

QCoro::Task<> AccountingScreen::_load()
{
    // The screen may be destroyed during the wait, and several loads can overlap. The ticket lets
    // the newest win: with loads 1 and 2 out, the answer to 1 is dropped whenever it arrives.
    const QPointer<AccountingScreen> self(this);
    const auto ticket = d->loads.take();
    auto tasks = co_await ApiClient::fetchAccountingTasks();
    if (!self || !d->loads.isLatest(ticket))
        co_return;
    d->read.noteRead(tasks);
    // After a failed read the column keeps the tasks it had; just the read status changes.
    if (tasks)
        d->list->setTasks(std::move(*tasks));
    d->list->setRead(d->read);
    refresh();
}

void AccountingScreen::refresh()
{
    reading() ? d->body->showLoading() : d->body->showContent();
    d->searchButton->setCount(d->search.activeCount());
    d->panels->refreshFound();
    refreshSidePanels();
}

void AccountingScreen::refreshSidePanels()
{
    // Accounting only looks: the panel never edits, deletes messages or sends to the payment plan.
    d->panels->showTask(d->selectedId, {.readOnly = true});
}

TaskCard *AccountingScreen::cardFor(const DeskTask &task)
{
    const qint64 id = task.id;
    TaskCardActions actions;
    actions.onTap = screenAction(this, &AccountingScreen::select, id);
    actions.onDoubleTap = screenAction(this, &AccountingScreen::_openFull, id);
    actions.onDocs = screenAction(this, &AccountingScreen::_openDocs, task);
    // Deletion needs one of the two session rights; without either, onDelete stays unset.
    if (AppSession::superAdmin || AppSession::canDeleteTasks)
        actions.onDelete = screenAction(this, &AccountingScreen::_confirmDeleteTask, task);
    return new TaskCard(task, {.selected = id == d->selectedId, .dimmed = task.isArchived()},
                        std::move(actions));
}

QList<DeskTask> AccountingScreen::_shown() const
{
    return d->list->shown().shownTasks();
}

bool AccountingScreen::reading() const
{
    return d->read.stage() == ReadStatus::Stage::Reading;
}

bool AccountingScreen::isFailed() const
{
    return d->read.failed();
}

const QList<DeskTask> &AccountingScreen::tasks() const
{
    return d->list->tasks();
}

qint64 AccountingScreen::selectedId() const
{
    return d->selectedId;
}

TaskColumn *AccountingScreen::column() const
{
    return d->list;
}

void AccountingScreen::select(qint64 taskId)
{
    d->selectedId = taskId;
    // cardFor marks the selected card as it builds it, so the list is rebuilt to move the mark.
    d->list->list()->rebuild();
    refreshSidePanels();
}

QCoro::Task<> AccountingScreen::_openFull(qint64 taskId)
{
    const QPointer<AccountingScreen> self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator || taskId <= 0)
        co_return;
    auto *card = new TaskScreen(taskId, email, {.readOnly = true});
    // Waits for the task screen to finish, then reads again to pick up what changed meanwhile.
    co_await navigator->pushForResult(card);
    if (self)
        _load();
}

// The task comes by value: a reference could dangle once the coroutine is suspended and a reload
// replaces the list.
QCoro::Task<> AccountingScreen::_openDocs(DeskTask task)
{
    co_await openTaskDocs(this, task.id, task.title, email, task.quilmoNum, false);
}

QCoro::Task<> AccountingScreen::_confirmDeleteTask(DeskTask task)
{
    const QPointer<AccountingScreen> self(this);
    const bool deleted = co_await deleteTaskWithConfirm(this, email, task.id, task.title, task.quilmoNum);
    if (!deleted || !self)
        co_return;
    // Clears the selection first, so the side panel doesn't go on showing a deleted task while the
    // reload is out.
    if (d->selectedId == task.id)
        select(0);
    _load();
}

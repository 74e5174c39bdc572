/*
 * Runs the supply department's board: two columns of tasks, an archive merged from both lists, and
 * one selected task shared with the side panels. _load() fetches the lists, refreshColumns() hands
 * them to the columns and refreshBody() then sets the title, the visible columns and the panels.
 * Cards read the selection and the archive mode when they are made, so a change of either has to
 * rebuild the lists. A search change works on the tasks already loaded. Dialogs and pushed screens
 * are awaited in coroutines, which check that the board still exists before they reload it or drop
 * a task.
 */
#include "procurement/supply_dept_screen.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/app_bell.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "procurement/task_card.h"
#include "procurement/task_column.h"
#include "procurement/task_list_controls.h"
#include "procurement/task_lists_api.h"
#include "procurement/task_side_panels.h"
#include "shared/task_icons.h"
#include "tasks/new_task_screen.h"
#include "tasks/quick_panel.h"
#include "tasks/task_cancel.h"
#include "tasks/task_docs_dialog.h"
#include "tasks/task_screen.h"
#include "tasks/task_search.h"
#include "tasks/task_search_button.h"
#include "tasks/task_search_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
const auto kNothingFound = u"По условиям поиска ничего не найдено"_s;
// Used for the layout's spacing and for the width the columns ask for beside a panel, so the two
// stay in step.
constexpr int kColumnGap = 16;

// Shows the sideways bar of the columns exactly while they need more than the area's width, and keeps the
// column of the selected task in view as the area narrows. Left to its own "as needed" rule, a bar that was
// not needed before the window narrowed stayed hidden, and the second column stood cut at the edge with
// nothing to scroll it by.
class SidewaysBar : public QObject
{
public:
    SidewaysBar(QScrollArea *area, std::function<QWidget *()> selected)
        : QObject(area), m_area(area), m_selected(std::move(selected))
    {
        // The area is the filter's parent as well as the object it watches, so the filter lives as
        // long as the area and needs no removal.
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Resize)
            return false;
        // The content's least width is two column minimums and the gap. If a column needed 300,
        // the sum would be 616: an area 600 wide gets the bar, one 616 wide does not.
        const bool needed = m_area->width() < m_area->widget()->minimumSizeHint().width();
        m_area->setHorizontalScrollBarPolicy(needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // The area lays itself out for the new width after this filter: the column is brought into view then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The selection is asked for when the queued call runs, so one changed since the
                // resize is respected. Null means there is no column to bring into view.
                if (QWidget *column = m_selected())
                    m_area->ensureWidgetVisible(column, 0, 0);
            },
            Qt::QueuedConnection);
        // The resize is only observed here; returning true would keep it from the area, which
        // could not lay itself out.
        return false;
    }

private:
    QScrollArea *m_area;
    std::function<QWidget *()> m_selected;
};

} // namespace

// What the board keeps between loads: the lists, how their reads went, the mode and the widgets.
// The raw pointers do not own what they point to.
struct SupplyDeptScreen::State
{
    // Each list's read, and the archive's of both: its failure is the one that says less (no connection over
    // an answer).
    ReadStatus assigneeRead;
    ReadStatus authorRead;
    ReadStatus archiveRead;
    // Replaced only by a successful read, so a failed reload leaves the earlier tasks in place.
    // The same task may be in both lists.
    QList<DeskTask> assigneeTasks;
    QList<DeskTask> authorTasks;
    bool started = false;
    bool archiveMode = false;
    DelayedReload *reload = nullptr;

    ScreenTitleBar *bar = nullptr;
    QToolButton *back = nullptr;
    QPushButton *archiveSwitch = nullptr;
    LoadStatePage *body = nullptr;
    QWidget *columnsPage = nullptr;
    QScrollArea *normalColumns = nullptr;
    TaskColumn *assignee = nullptr;
    TaskColumn *author = nullptr;
    TaskColumn *archive = nullptr;
    QHBoxLayout *row = nullptr;
};

// The order of the steps matters: the header makes the search button that the panels are given,
// and the columns must exist before their signals are connected. refreshBody() comes last because
// it uses the header, the columns and the panels.
SupplyDeptScreen::SupplyDeptScreen(const QString &email, SupplyDeptRights rights, QWidget *parent)
    : TaskBoardScreen(u"supplyDeptScreen"_s, email, rights, parent), canManageSupply(rights.canManageSupply),
      d(std::make_unique<State>())
{
    QVBoxLayout *column = boardColumn();
    _header();
    column->addWidget(d->bar);

    d->columnsPage = new QWidget;
    d->row = new QHBoxLayout(d->columnsPage);
    d->row->setContentsMargins(16, 12, 16, 12);
    d->row->setSpacing(16);
    // The two columns share the width; beside a side panel in a narrow window they keep a card's least width
    // and scroll sideways instead of crushing the cards.
    d->normalColumns = new QScrollArea;
    d->normalColumns->setObjectName(u"normalColumns"_s);
    d->normalColumns->setFrameShape(QFrame::NoFrame);
    d->normalColumns->setWidgetResizable(true);
    d->normalColumns->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->normalColumns->setStyleSheet(u"QScrollArea{background:transparent;}"_s);
    d->normalColumns->viewport()->setAutoFillBackground(false);
    auto *columns = new QWidget;
    columns->setAutoFillBackground(false);
    auto *normal = new QHBoxLayout(columns);
    normal->setContentsMargins(0, 0, 0, 0);
    normal->setSpacing(kColumnGap);
    for (const QString &key : {u"assignee"_s, u"author"_s}) {
        QWidget *column = _column(key);
        // This minimum feeds the size hint that SidewaysBar compares with the area's width;
        // without it the columns could be squeezed instead of scrolled.
        column->setMinimumWidth(TaskSidePanels::kColumnLeast);
        normal->addWidget(column, 1);
    }
    d->normalColumns->setWidget(columns);
    new SidewaysBar(d->normalColumns, [this] { return selectedColumn(); });
    d->row->addWidget(d->normalColumns, 1);
    d->row->addWidget(_column(u"archive"_s), 1);
    d->body = new LoadStatePage(d->columnsPage, {});
    m_panels = std::make_unique<TaskSidePanels>(
        d->row,
        TaskSidePanels::Search{email, &m_search, u"Поиск по задачам"_s, [this] { searchChanged(); },
                               [this] { return foundCount(); }, m_searchButton,
                               // The two columns side by side, or the archive's one.
                               [this] {
                                   // Has to agree with the layout above: two column minimums and
                                   // one gap, or a single column in the archive.
                                   return d->archiveMode ? TaskSidePanels::kColumnLeast
                                                         : 2 * TaskSidePanels::kColumnLeast + kColumnGap;
                               }},
        TaskSidePanels::TaskHooks{[this] { select(0); }, [this](qint64 taskId) { _openFull(taskId); },
                                  [this] { _load(); }});
    // The found count is summed from what the columns show, so a change in any of the three has to
    // refresh it.
    for (TaskColumn *shown : {d->assignee, d->author, d->archive})
        connect(shown, &TaskColumn::shownChanged, this, [this] { m_panels->refreshFound(); });
    column->addWidget(d->body, 1);

    // Both watched revisions lead to the same full load; loads that overlap are sorted out by the
    // ticket taken in _load().
    d->reload = new DelayedReload(this, [this] { return _load(); });
    d->reload->watch(Realtime::deskRev);
    d->reload->watch(Realtime::supplyRev);
    refreshBody();
}

// Defined here because State is complete only in this file, and the unique_ptr needs the full type
// to delete it.
SupplyDeptScreen::~SupplyDeptScreen() = default;

void SupplyDeptScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange returns the old value, so the first show alone starts a load. Later ones leave
    // that to the realtime watch, the buttons and the coroutines.
    if (std::exchange(d->started, true))
        return;
    _load();
}

// Sets the bar, the back button, the archive switch and the search button, all of which
// refreshBody() uses, so it must run before that is first called.
void SupplyDeptScreen::_header()
{
    // The bell comes before "Подать заявку" and hands the board's own rights on: its bell is placed here.
    d->bar = new ScreenTitleBar(u"ОТДЕЛ СНАБЖЕНИЯ"_s, this, ScreenTitleBar::Options{.bell = false});
    // The button belongs to the bar and is found by its object name, so this depends on the bar
    // keeping the name "back".
    d->back = d->bar->findChild<QToolButton *>(u"back"_s);
    // In the archive the way back leaves the archive instead of the board.
    disconnect(d->back, &QToolButton::clicked, nullptr, nullptr);
    // The mode is tested at the click, so one handler serves both cases and setArchiveMode() has
    // nothing to reconnect.
    connect(d->back, &QToolButton::clicked, this, [this] {
        if (d->archiveMode) {
            setArchiveMode(false);
        } else if (Navigator *navigator = Navigator::of(this)) {
            navigator->pop();
        }
    });

    d->archiveSwitch = new QPushButton(u"АРХИВ"_s);
    d->archiveSwitch->setObjectName(u"archiveSwitch"_s);
    d->archiveSwitch->setCursor(Qt::PointingHandCursor);
    connect(d->archiveSwitch, &QPushButton::clicked, this, [this] { setArchiveMode(!d->archiveMode); });
    d->bar->addControl(d->archiveSwitch);

    // m_panels does not exist yet at this point; the lambda reads it at the click, after the
    // constructor has set it.
    m_searchButton = addTaskListControls(
        d->bar, [this] { m_panels->toggleSearch(); }, [this] { _load(); });

    // What the bell opens gets the board's rights, and no approval or payment rights.
    RouteRights rights;
    rights.email = email;
    rights.canManageSupply = canManageSupply;
    rights.canDeleteTasks = mayDeleteTasks;
    rights.canDeleteMessages = mayDeleteMessages;
    rights.superAdmin = superAdmin;
    QWidget *bell = appBell(this, rights);
    bell->setObjectName(u"bell"_s);
    d->bar->addControl(bell);

    auto *file = new QPushButton(u"Подать заявку"_s);
    file->setObjectName(u"newRequest"_s);
    file->setCursor(Qt::PointingHandCursor);
    file->setIcon(taskIcon(TaskIcon::plus, Qt::white, 16));
    file->setStyleSheet(
        u"QPushButton{background:%1;color:white;font-weight:600;border:none;border-radius:6px;"
        "padding:6px 14px;}"_s.arg(Theme::css(Theme::kAccent)));
    connect(file, &QPushButton::clicked, this, [this] { _openForm(); });
    d->bar->addControl(file);
}

// Builds one column and stores it in State by its key; any key but "assignee" and "author" makes
// the archive. Retry in any column runs the full _load(), so both lists are fetched again even if
// one had failed.
QWidget *SupplyDeptScreen::_column(const QString &key)
{
    // Runs for each card as it is built, so the card takes the selection and the mode of that
    // moment.
    const auto factory = [this](const DeskTask &task) { return cardFor(task); };
    TaskColumn::Options options;
    TaskListFilter::Rule rule = [this](const DeskTask &task) { return _archiveVisible(task); };
    if (key == u"assignee"_s) {
        // With 0 held the text says there are no tasks yet; with any other number it says that the
        // search found nothing.
        options = {u"МОИ ЗАДАЧИ"_s, listPixmap(ListIcon::assignment, Theme::kAccent, 18), true,
                   [](int held) { return held == 0 ? u"На вас пока нет задач"_s : kNothingFound; }};
    } else if (key == u"author"_s) {
        options = {u"МОИ ПОРУЧЕНИЯ"_s, taskPixmap(TaskIcon::send, Theme::kAccent, 18), true,
                   [](int held) { return held == 0 ? u"Вы пока не подавали заявок"_s : kNothingFound; }};
    } else {
        // The archive receives a list that has already been searched, so a count of 0 cannot tell
        // an empty archive from a search without hits. The text therefore asks the search itself.
        options = {u"АРХИВ ЗАЯВОК"_s, listPixmap(ListIcon::box, Theme::kAccent, 18), false, [this](int) {
                       return m_search.isEmpty() ? u"Закрытых заявок пока нет"_s
                                                 : u"В архиве по условиям поиска ничего не найдено"_s;
                   }};
        // The rule of the open columns would hide all archived tasks while the search is empty.
        // _archivedTasks() has already chosen what belongs here.
        rule = {};
    }
    options.retry = [this] { _load(); };
    auto *column = new TaskColumn(options, m_search, rule, factory);
    column->setObjectName(key);
    (key == u"assignee"_s ? d->assignee : key == u"author"_s ? d->author : d->archive) = column;
    return column;
}

// An action is set only if this task and this mode allow it. The choice is made once, when the
// card is built, so a card kept across a change of mode would offer the wrong actions.
TaskCard *SupplyDeptScreen::cardFor(const DeskTask &task)
{
    TaskCardActions actions;
    actions.onTap = screenAction(this, &SupplyDeptScreen::select, task.id);
    actions.onDoubleTap = screenAction(this, &SupplyDeptScreen::_openFull, task.id);
    const bool archive = d->archiveMode;
    // Outside the archive every card gets the documents; inside it, a super admin's alone.
    if (!archive || superAdmin)
        actions.onDocs = screenAction(this, &SupplyDeptScreen::_openDocs, task);
    if (!archive && canCancelTaskNow(task))
        actions.onCancel = screenAction(this, &SupplyDeptScreen::_cancelTask, task);
    // Unlike cancelling, this has no archive test: restoring is offered in both modes when the
    // task itself allows it.
    if (canUncancelTaskNow(task))
        actions.onUncancel = screenAction(this, &SupplyDeptScreen::_uncancelTask, task);
    // Outside the archive the right to delete tasks is enough; inside it the user must be a super
    // admin.
    if (archive ? superAdmin : (AppSession::superAdmin || AppSession::canDeleteTasks))
        actions.onDelete = screenAction(this, &SupplyDeptScreen::_confirmDeleteTask, task);
    return new TaskCard(task, {.selected = task.id == m_selectedId, .dimmed = archive}, std::move(actions));
}

// An archived task joins the open columns only while a search is set, so a search finds closed
// requests without a switch to the archive.
bool SupplyDeptScreen::_archiveVisible(const DeskTask &task) const
{
    return !task.isArchived() || m_search.isNotEmpty();
}

// Merges the archived, matching tasks of both lists, latest closing first, each task once. If the
// assignee list holds 7 and 9 and the author list 9 and 4, all archived and matching, then 7, 9
// and 4 go to the sort and the 9 kept is the assignee's.
QList<DeskTask> SupplyDeptScreen::_archivedTasks() const
{
    QList<DeskTask> archived;
    QSet<qint64> seen;
    const TaskSearchMatcher matcher(m_search);
    for (const QList<DeskTask> *list : {&d->assigneeTasks, &d->authorTasks}) {
        for (const DeskTask &task : *list) {
            if (!task.isArchived() || !matcher.matches(task) || seen.contains(task.id))
                continue;
            seen.insert(task.id);
            archived.append(task);
        }
    }
    // Equal closing times keep the order of the lists.
    std::stable_sort(archived.begin(), archived.end(),
                     [](const DeskTask &a, const DeskTask &b) { return a.closedAt > b.closedAt; });
    return archived;
}

// Fetches the lists one after the other and applies nothing until both answers are in. A failed
// list keeps its earlier tasks, while its read status records the failure.
QCoro::Task<> SupplyDeptScreen::_load()
{
    // The board may be destroyed while a request is out, so this guard is checked after each await
    // before a member is touched.
    const QPointer<SupplyDeptScreen> self(this);
    // If load 2 starts while load 1 is waiting, the ticket of load 1 is no longer the latest and
    // it returns without applying anything, whichever answer comes first.
    const auto ticket = m_loads.take();
    const QString actor = email;
    auto assignee = co_await ApiClient::fetchSupplyDept(actor, u"assignee"_s);
    if (!self)
        co_return;
    auto author = co_await ApiClient::fetchSupplyDept(actor, u"author"_s);
    // A load overtaken by a newer one leaves the lists to it.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    if (assignee)
        d->assigneeTasks = std::move(*assignee);
    if (author)
        d->authorTasks = std::move(*author);
    d->assigneeRead.noteRead(assignee);
    d->authorRead.noteRead(author);
    // The archive holds both lists: it has no connection when either failure came without an answer.
    const bool assigneeUnanswered = !assignee && !assignee.error().answered();
    // The condition groups as (assigneeUnanswered || author). If the author list came, the
    // assignee result is taken, good or bad. If the author list failed, its failure is taken,
    // unless the assignee read had no answer at all, which outranks it.
    const Api::Result<QList<DeskTask>> &worse = assigneeUnanswered || author ? assignee : author;
    d->archiveRead.noteRead(worse);
    // This status decides in refreshBody() whether the whole body still shows as loading.
    m_read.noteRead(worse);
    d->assignee->setRead(d->assigneeRead);
    d->author->setRead(d->authorRead);
    d->archive->setRead(d->archiveRead);
    refreshColumns();
    refreshBody();
}

// The archive is derived from the other two lists, so it has to be refilled whenever either of
// them changes.
void SupplyDeptScreen::refreshColumns()
{
    d->assignee->setTasks(d->assigneeTasks);
    d->author->setTasks(d->authorTasks);
    d->archive->setTasks(_archivedTasks());
}

// The cards the columns show, so the count reads as the sum of the columns' heads (a task in both lists is
// two cards and counts twice).
int SupplyDeptScreen::foundCount() const
{
    // The open columns keep their tasks while hidden, so in the archive they must be left out of
    // the count.
    if (d->archiveMode)
        return d->archive->shownCount();
    return d->assignee->shownCount() + d->author->shownCount();
}

// Brings everything around the cards in line with the read stage, the mode and the search. It does
// not rebuild the cards; a caller that changes what they show does that first.
void SupplyDeptScreen::refreshBody()
{
    // Any stage but Reading shows the columns, which were given their own read results in _load().
    m_read.stage() == ReadStatus::Stage::Reading ? d->body->showLoading() : d->body->showContent();
    d->bar->setTitle(d->archiveMode ? u"АРХИВ ЗАЯВОК"_s : u"ОТДЕЛ СНАБЖЕНИЯ"_s);
    d->back->setToolTip(d->archiveMode ? u"Выйти из архива"_s : u"Назад"_s);
    d->archiveSwitch->setStyleSheet(
        d->archiveMode
            ? u"QPushButton{color:%1;border:1px solid %1;border-radius:6px;padding:5px 10px;font-weight:600;}"_s
                  .arg(Theme::css(Theme::kAccent))
            : u"QPushButton{color:%1;border:1px solid %2;border-radius:6px;padding:5px 10px;font-weight:600;}"_s
                  .arg(Theme::css(Theme::kText), Theme::css(Theme::kBorder)));
    d->archiveSwitch->setIcon(
        QIcon(listPixmap(ListIcon::box, d->archiveMode ? Theme::kAccent : Theme::kText, 16)));
    // The open columns and the archive share one row, and exactly one of them is visible.
    d->normalColumns->setVisible(!d->archiveMode);
    d->archive->setVisible(d->archiveMode);
    m_searchButton->setCount(m_search.activeCount());
    refreshSidePanels();
}

void SupplyDeptScreen::refreshSidePanels()
{
    // An archived request is closed: without the right to edit the archive its panel only shows it, as its
    // full card does.
    const bool readOnly = d->archiveMode && !_canEditArchive();
    // A read-only panel also loses the deletion of messages, even for a user who has that right
    // elsewhere. An id of 0 stands for no selection.
    m_panels->showTask(m_selectedId, {.canDeleteMessages = mayDeleteMessages && !readOnly,
                                      .allowToPlan = true,
                                      .readOnly = readOnly,
                                      .numberCopyable = true});
}

// Sends no request of its own. The open columns filter the tasks they hold, while the archive
// needs a new list, because its search is applied in _archivedTasks().
void SupplyDeptScreen::searchChanged()
{
    d->assignee->refilter();
    d->author->refilter();
    d->archive->setTasks(_archivedTasks());
    m_searchButton->setCount(m_search.activeCount());
}

// Switches between the open columns and the archive and clears the selection. Mode and selection
// are set first, because foundCount() and cardFor() read them in the steps that follow.
void SupplyDeptScreen::setArchiveMode(bool on)
{
    d->archiveMode = on;
    m_selectedId = 0;
    m_panels->refreshFound();
    for (TaskColumn *column : {d->assignee, d->author, d->archive})
        column->list()->rebuild();
    refreshBody();
}

// Marks the task in the columns and shows it in the side panels; 0 clears the selection. A task in
// both lists has both of its cards marked.
void SupplyDeptScreen::select(qint64 taskId)
{
    m_selectedId = taskId;
    for (TaskColumn *column : {d->assignee, d->author, d->archive})
        column->list()->rebuild();
    refreshSidePanels();
    // The panel may leave the columns room for one only: the column of the task clicked stays in view.
    if (QWidget *column = selectedColumn()) {
        // Showing the panel may have changed the widths in the row, which Qt would apply only
        // later. Activating the layout now lets the next line scroll by the new width.
        d->row->activate();
        d->normalColumns->ensureWidgetVisible(column, 0, 0);
    }
}

// A task in both lists gives the assignee column, and an id in neither list gives the author
// column. Null comes back without a selection and in the archive, where the two columns are
// hidden.
QWidget *SupplyDeptScreen::selectedColumn() const
{
    if (m_selectedId == 0 || d->archiveMode)
        return nullptr;
    const qint64 id = m_selectedId;
    const bool mine = std::ranges::any_of(d->assigneeTasks, [id](const DeskTask &t) { return t.id == id; });
    return mine ? d->assignee : d->author;
}

const QList<DeskTask> &SupplyDeptScreen::assigneeTasks() const
{
    return d->assigneeTasks;
}

// Follows _column(): a key it does not know gives the archive.
TaskColumn *SupplyDeptScreen::column(const QString &key) const
{
    return key == u"assignee"_s ? d->assignee : key == u"author"_s ? d->author : d->archive;
}

QCoro::Task<> SupplyDeptScreen::_openForm()
{
    const QPointer<SupplyDeptScreen> self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    auto *form = new NewTaskScreen(email);
    co_await navigator->pushForResult(form);
    // The form's result is not looked at, so the lists are reloaded even when it was left without
    // filing a request.
    if (self)
        _load();
}

// Does nothing without a navigator or for an id of 0 or less. The reload follows however the card
// was closed.
QCoro::Task<> SupplyDeptScreen::_openFull(qint64 taskId)
{
    const QPointer<SupplyDeptScreen> self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator || taskId <= 0)
        co_return;
    // Worked out before the push, so the card keeps the rights of the mode it was opened from.
    const bool readOnly = d->archiveMode && !_canEditArchive();
    auto *card = new TaskScreen(taskId, email,
                                {.canDeleteMessages = mayDeleteMessages && !readOnly,
                                 .readOnly = readOnly,
                                 .allowToPlan = true,
                                 .numberCopyable = true});
    co_await navigator->pushForResult(card);
    if (self)
        _load();
}

// The task is taken by value, here and in the coroutines below: while the dialog is open a reload
// can replace the list and the card it came from. A reload follows only if the dialog reports a
// change.
QCoro::Task<> SupplyDeptScreen::_openDocs(DeskTask task)
{
    const QPointer<SupplyDeptScreen> self(this);
    const bool changed = co_await openTaskDocs(this, task.id, task.title, email, task.quilmoNum, true);
    if (changed && self)
        _load();
}

// A confirmed cancellation ends in dropTask() instead of a full load; if the user declines or the
// board is gone, nothing more is done.
QCoro::Task<> SupplyDeptScreen::_cancelTask(DeskTask task)
{
    const QPointer<SupplyDeptScreen> self(this);
    const bool cancelled = co_await cancelTaskWithConfirm(this, email, task.id, task.title, task.quilmoNum);
    if (cancelled && self)
        dropTask(task.id);
}

// The restored task's new state comes with the lists, so this ends in a full load and not in
// dropTask().
QCoro::Task<> SupplyDeptScreen::_uncancelTask(DeskTask task)
{
    const QPointer<SupplyDeptScreen> self(this);
    const bool restored = co_await uncancelTaskWithConfirm(this, email, task.id, task.quilmoNum);
    if (restored && self)
        _load();
}

QCoro::Task<> SupplyDeptScreen::_confirmDeleteTask(DeskTask task)
{
    const QPointer<SupplyDeptScreen> self(this);
    const bool deleted =
        co_await deleteTaskWithConfirm(this, email, task.id, task.title, task.quilmoNum, false);
    // The id is read from the coroutine's own copy of the task, which is still valid after the
    // wait.
    if (deleted && self)
        dropTask(task.id);
}

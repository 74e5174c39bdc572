/*
 * Shows the machines of the assembly area as foldable cards with their nodes. A load reads nodes,
 * projects and tasks, and takes them over only when all three have arrived; rebuild() then turns
 * them into cards. The tables inside nodes are read one project at a time when a card asks, kept
 * in a cache and read again after a later load. Cards reach that cache and the actions through one
 * shared context that points into this screen's members. Numbered reads keep a late answer from
 * overwriting a newer one.
 */
#include "production/assembly_area_screen.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/prod_api.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/theme.h"
#include "messenger/file_viewer_dialog.h"
#include "production/prod_card_list.h"
#include "production/prod_overview_bar.h"
#include "production/prod_overview_filter.h"
#include "production/prod_overview_page.h"
#include "production/prod_widgets.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The screen's messages float above the bottom edge, each replacing the one before.
const MessageLook kMessageLook{.placement = MessageBar::Placement::Floating,
                               .arrival = MessageLook::Arrival::ReplaceAll};
} // namespace

AssemblyAreaScreen::AssemblyAreaScreen(const QString &actorEmail, QWidget *parent)
    : QWidget(parent), m_email(actorEmail)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The page gets a pointer to the project list, not a copy, so it sees what load() puts there.
    // A change made in the page rebuilds with the same data, which lets unchanged cards be used
    // again.
    m_page = new ProdOverviewPage(u"Сборочный участок"_s, u"Станок, узел, заказчик, номер задачи"_s,
                                  {.reload = [this] { load(); }, .changed = [this] { rebuild(true); }},
                                  &m_projects, this);
    column->addWidget(m_page);
    m_bar = m_page->bar();
    m_list = m_page->list();

    // Pointers to members: a table stored or a node opened is seen by the cards without being
    // handed over. These members must therefore outlive the cards.
    m_context.trees = &m_trees;
    m_context.tableReads = &m_tableReads;
    m_context.openNodes = &m_openNodes;
    m_context.openSubs = &m_openSubs;
    m_context.fetchTree = [this](qint64 id) { fetchTree(id); };
    m_context.mark = [this](const ProdItem &item, bool done) { mark(item, done); };
    m_context.openPdf = [this](const ProdItem &item) { openPdf(item); };
    m_context.changed = [this](qint64 machineId) {
        // A machine kept aside would come back with the nodes it had open before.
        m_list->dropKept();
        if (AssemblyProjectCard *c = card(machineId))
            c->refreshBody();
    };

    m_reload = new DelayedReload(this, [this] { return load(); });
    m_reload->watch(Realtime::prodRev);
    load();
}

// A newer call makes an older one stop at its next ticket check, so overlapping reloads cannot mix
// their lists. The three results stay local until all have succeeded; otherwise new nodes could
// stand beside old projects.
QCoro::Task<> AssemblyAreaScreen::load()
{
    QPointer self(this);
    const auto ticket = m_loads.take();
    // Marks the read as out before the first wait, which makes rebuild() leave the body alone
    // until the result is noted.
    m_read.asked();
    m_page->showSpinner();
    const Api::Result<QList<ProdItem>> nodes = co_await ApiClient::prodAllNodes();
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    const Api::Result<QList<ProdProject>> projects = co_await ApiClient::prodProjects();
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    const QString area = u"asm"_s;
    const QStringList noStages;
    const Api::Result<QList<ProdTask>> tasks = co_await ApiClient::prodTasks(area, noStages);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    if (!nodes || !projects || !tasks) {
        // An outage must not read as a plant without machines: what was shown stays.
        const ReadStatus::Stage stage = !nodes      ? m_read.noteRead(nodes)
                                        : !projects ? m_read.noteRead(projects)
                                                    : m_read.noteRead(tasks);
        // A failed refresh is told over the data that stays. When nothing has ever been read,
        // rebuild() puts the failure in the empty list's hint instead.
        if (stage == ReadStatus::Stage::FailedRefresh)
            showMessage(this, failedRefreshText(m_read.failure().kind), kMessageLook);
        rebuild();
        co_return;
    }
    m_nodes = *nodes;
    m_projects = *projects;
    m_tasks.clear();
    // One task for a project: if two name the same project, the later in the list replaces the
    // earlier.
    for (const ProdTask &task : *tasks)
        m_tasks.insert(task.projectId, task);
    // Must come before rebuild(), which returns at once while the read still counts as out.
    m_read.noteRead(tasks);
    // Only the first successful load folds the machines, so later reloads leave the user's choice
    // alone. With three machines all three start folded; a single one stays open, as there is
    // nothing to survey.
    if (m_first) {
        m_first = false;
        QList<qint64> machines;
        for (const ProdProject &project : std::as_const(m_projects))
            if (project.parentProjectId < 1)
                machines << project.id;
        if (machines.size() >= 2)
            m_page->fold(QSet<qint64>(machines.cbegin(), machines.cend()));
    }
    rebuild();
    // The tables read so far are read again, one after another, so open nodes show fresh rows.
    const QList<qint64> cached = m_treeOrder;
    // Runs over a copy of the order, since opening another node during a wait can append to the
    // original. A newer load ends the loop, as it goes through the tables itself.
    for (qint64 id : cached) {
        co_await fetchTree(id, true);
        if (!self || !m_loads.isLatest(ticket))
            co_return;
    }
}

// Reads one project's table into the cache. Unforced calls come from opening a node and do nothing
// if the table is held or already being read; after a failure neither is true, so the next opening
// tries again. Forced calls read in any case.
QCoro::Task<> AssemblyAreaScreen::fetchTree(qint64 projectId, bool force)
{
    if (projectId <= 0)
        co_return;
    if (!force && (m_trees.contains(projectId) || m_tableReads.value(projectId).pending()))
        co_return;
    m_tableReads[projectId].asked();
    // Tells the latest read of a project from earlier ones. If read 5 is out and a forced read 6
    // starts, the answer to 5 finds 6 recorded and is dropped, whichever comes back first.
    const quint64 read = ++m_reads;
    m_treeReads.insert(projectId, read);
    // A forced read keeps the table shown while it is refreshed.
    if (!force)
        refreshCards();
    QPointer self(this);
    const Api::Result<ProdTree> tree = co_await ApiClient::prodProject(projectId);
    if (!self || m_treeReads.value(projectId) != read)
        co_return;
    // A failed read stores nothing: a table shown before stays; without one the node says the read failed
    // and the next opening reads again.
    m_tableReads[projectId].noteRead(tree);
    if (tree) {
        // Tested before the insert below, so each project enters the reading order once, however
        // often its table is refreshed.
        if (!m_trees.contains(projectId))
            m_treeOrder << projectId;
        m_trees.insert(projectId, tree->items);
    }
    refreshCards();
}

// The part is taken by value, because the table it was shown from may be replaced during the wait.
QCoro::Task<> AssemblyAreaScreen::mark(ProdItem item, bool done)
{
    QPointer self(this);
    const QString state = done ? u"done"_s : u"wait"_s;
    const QString email = m_email;
    // Built outside the coroutine's awaited calls (GCC 12).
    const qint64 itemId = item.id;
    const QList<qint64> ids{itemId};
    // Captures copies only, so it can be called at any later time without depending on the item or
    // this screen.
    const ActionSend send = [itemId, state, email](Api::Flight &flight) {
        return ApiClient::prodSetItemState(flight, itemId, state, email);
    };
    // The part is read again in the tree it was shown in: its own record may not name the project.
    qint64 projectId = item.projectId;
    for (auto it = m_trees.cbegin(); it != m_trees.cend(); ++it)
        if (std::any_of(it->cbegin(), it->cend(),
                        [itemId](const ProdItem &shown) { return shown.id == itemId; }))
            projectId = it.key();
    const Api::DoneLook look = ApiClient::prodItemsInState(item.projectId, ids, state);
    const QString action = u"prod.item-state"_s;
    const QStringList records = ApiClient::prodItemRecords(ids);
    const RecordsAction on{action, records};
    // Success changes nothing here: the cached table keeps the old state until it is read again.
    const Api::Result<> end = co_await runAction(this, on, send, look);
    if (self && saysSomething(end))
        showMessage(this, end.error().words, kMessageLook);
}

void AssemblyAreaScreen::openPdf(const ProdItem &item)
{
    if (item.pdfId <= 0)
        return;
    auto *dialog =
        new FileViewerDialog(ApiClient::prodFileUrl(item.pdfId),
                             item.designation + u" — "_s + item.name + u".pdf"_s, QString(), false, this);
    // open() returns at once, so the dialog has to free itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Picks top-level projects only. Without a search a machine needs a numbered node or a task to be
// listed; with one, the search text alone decides, so a machine with neither can still be found.
QList<ProdProject> AssemblyAreaScreen::visibleMachines() const
{
    QHash<qint64, QList<ProdItem>> numbered;
    for (const ProdItem &node : m_nodes)
        if (!node.nodeNum.isEmpty())
            numbered[node.projectId] << node;
    const QString query = m_page->searchText();
    QList<ProdProject> shown;
    for (const ProdProject &project : m_projects) {
        if (project.parentProjectId > 0)
            continue;
        const auto task = m_tasks.constFind(project.id);
        const ProdTask *taskPtr = task == m_tasks.constEnd() ? nullptr : &*task;
        if (query.isEmpty() ? (numbered.contains(project.id) || taskPtr)
                            : prodAsmSearchText(project, taskPtr, numbered.value(project.id)).contains(query))
            shown << project;
    }
    return shown;
}

// Counts numbered nodes of everything read, so a search narrows the machine count beside it but
// not this one.
int AssemblyAreaScreen::nodeCount() const
{
    int count = 0;
    for (const ProdItem &node : m_nodes)
        count += node.nodeNum.isEmpty() ? 0 : 1;
    return count;
}

// Null when the machine has no card at present, for example because the search leaves it out.
AssemblyProjectCard *AssemblyAreaScreen::card(qint64 projectId) const
{
    for (ProdLazyCard *c : m_list->cards())
        if (auto *machine = qobject_cast<AssemblyProjectCard *>(c);
            machine && machine->project().id == projectId)
            return machine;
    return nullptr;
}

// Redraws the bodies from the cache without making new cards. Cards kept aside are dropped first,
// since their bodies were drawn from older tables.
void AssemblyAreaScreen::refreshCards()
{
    if (m_read.stage() == ReadStatus::Stage::Reading)
        return;
    m_list->dropKept();
    for (ProdLazyCard *c : m_list->cards())
        if (auto *machine = qobject_cast<AssemblyProjectCard *>(c))
            machine->refreshBody();
}

// With the same data a card is taken over when its key, made of the machine's id and its open
// state, still matches; a machine just folded or opened has another key and gets a new card. After
// a load nothing is reused, because the cards hold copies of the old records.
void AssemblyAreaScreen::rebuild(bool sameData)
{
    // The progress indicator holds the body while a read is out.
    if (m_read.underWay())
        return;
    if (!sameData)
        m_list->dropKept();
    QHash<qint64, QList<ProdItem>> numbered;
    m_context.subNodesByProject.clear();
    // A node with a number goes to its machine's card; one without goes into the shared context as
    // a sub-node of its project.
    for (const ProdItem &node : std::as_const(m_nodes))
        (node.nodeNum.isEmpty() ? m_context.subNodesByProject : numbered)[node.projectId] << node;
    m_context.tableByNode.clear();
    // Leads from a node to the project that holds its table, for projects that name such a node.
    for (const ProdProject &project : std::as_const(m_projects))
        if (project.nodeItemId > 0)
            m_context.tableByNode.insert(project.nodeItemId, project.id);

    const QList<ProdProject> shown = visibleMachines();
    const bool searching = !m_page->searchText().isEmpty();
    // Nothing read yet counts nothing: zeros beside a failed first load would read as an empty area.
    m_bar->setCounts(m_read.hasValue() ? u"станков %1   ·   узлов %2"_s.arg(shown.size()).arg(nodeCount())
                                       : QString());
    QList<ProdLazyCard *> cards;
    for (const ProdProject &project : shown) {
        const qint64 id = project.id;
        const bool open = m_page->isOpen(id);
        const QString key = AssemblyProjectCard::reuseKeyOf(id, open);
        if (ProdLazyCard *built = sameData ? m_list->reusable(key) : nullptr) {
            cards << built;
            continue;
        }
        const auto task = m_tasks.constFind(id);
        cards << new AssemblyProjectCard(project, numbered.value(id),
                                         task == m_tasks.constEnd() ? std::nullopt
                                                                    : std::optional<ProdTask>(*task),
                                         &m_context, open, [this, id] { toggleMachine(id); });
    }
    QWidget *hint = nullptr;
    // The order matters: a failed first read is named before the search, or an outage would look
    // like a search without matches.
    if (cards.isEmpty())
        hint =
            m_read.stage() == ReadStatus::Stage::FailedFirst
                ? new ProdEmptyHint(ProdIcon::Wrench, failedReadTitle(m_read.failure().kind),
                                    u"Данные не загрузились. Нажмите «Обновить», чтобы попробовать снова."_s)
            : searching
                ? new ProdEmptyHint(ProdIcon::Wrench, u"Ничего не найдено"_s, u"Попробуйте другой запрос."_s)
                : new ProdEmptyHint(ProdIcon::Wrench, u"Проектов пока нет"_s,
                                    u"Запустите проект в разделе «Запуск проекта» — узлы появятся здесь."_s);
    m_page->showContent();
    m_list->setCards(cards, hint);
}

void AssemblyAreaScreen::setQuery(const QString &query)
{
    m_page->setQuery(query);
}

void AssemblyAreaScreen::expandAll()
{
    m_page->expandAll();
}

void AssemblyAreaScreen::collapseAll()
{
    m_page->collapseAll();
}

// The folding is kept by the page alone; rebuild() asks it for the state of a machine when making
// the cards.
void AssemblyAreaScreen::toggleMachine(qint64 projectId)
{
    m_page->toggle(projectId);
}

const QSet<qint64> &AssemblyAreaScreen::collapsed() const
{
    return m_page->collapsed();
}

/*
 * Shows projects as cards built on demand and reads a node's table when it is opened. load()
 * fetches projects and then nodes, and rebuild() turns what is held, filtered by the search, into
 * cards for the list. A card calls nodeRows() when it needs its body, which fills m_rowWidgets.
 * Toggling a node or sub-node changes its entry in m_rows and redraws that one row through
 * refreshRow(). After each co_await the code first checks that the screen still exists and then
 * that its ticket still holds before storing an answer.
 */
#include "production/prod_report_screen.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/prod_api.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "production/prod_card_list.h"
#include "production/prod_overview_bar.h"
#include "production/prod_overview_filter.h"
#include "production/prod_overview_page.h"
#include "production/prod_stages.h"
#include "production/prod_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ProdReportScreen::ProdReportScreen(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The page is handed the address of m_projects and not a copy, so load() replaces the contents
    // of that member.
    m_page = new ProdOverviewPage(u"Отчёт производства"_s, u"Проект, станок, заказчик, узел"_s,
                                  {.reload = [this] { load(); }, .changed = [this] { rebuild(); }},
                                  &m_projects, this);
    column->addWidget(m_page);
    m_bar = m_page->bar();
    m_list = m_page->list();
    // One comes here to find a project or a node: typing starts in the search.
    m_page->placeCursorInSearch();

    m_reload = new DelayedReload(this, [this] { return load(); });
    m_reload->watch(Realtime::prodRev);
    // Not awaited: the coroutine runs to its first suspension and the constructor goes on.
    load();
}

bool ProdReportScreen::searching() const
{
    return !m_page->searchText().isEmpty();
}

QCoro::Task<> ProdReportScreen::load()
{
    // The screen may be destroyed while a request is out. self is tested before m_loads, which is
    // a member and would be gone too.
    QPointer self(this);
    // When two loads overlap, the later one holds the newer ticket and the earlier one gives up at
    // its next check.
    const auto ticket = m_loads.take();
    m_read.asked();
    // The progress indicator takes the body: the node rows go with it, and so do their states.
    m_rows.clear();
    m_rowWidgets.clear();
    m_page->showSpinner();
    const Api::Result<QList<ProdProject>> projects = co_await ApiClient::prodProjects();
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // Nothing is stored until both answers are in, so the projects and nodes held come from the
    // same load.
    const Api::Result<QList<ProdItem>> nodes = co_await ApiClient::prodAllNodes();
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // One failure rejects both answers. The projects' failure is noted if there is one, otherwise
    // the nodes', and the notice is shown only at the FailedRefresh stage.
    if (!projects || !nodes) {
        // An outage must not read as a plant with nothing in work: what was shown stays.
        if ((!projects ? m_read.noteRead(projects) : m_read.noteRead(nodes)) ==
            ReadStatus::Stage::FailedRefresh)
            showRefreshFailed(this, m_read.failure().kind);
        rebuild();
        co_return;
    }
    m_projects = *projects;
    // Only the grouping is kept: a second list of twenty thousand nodes would double what they take.
    m_nodesByProject = prodGroupByProject(*nodes);
    // Noted before rebuild(), which returns at once while the read is under way.
    m_read.noteRead(nodes);
    rebuild();
}

QList<ProdProject> ProdReportScreen::shownProjects() const
{
    const QString query = m_page->searchText();
    QList<ProdProject> shown;
    // A project with a parent id above zero is left out whatever the query. One without nodes is
    // matched against an empty list.
    for (const ProdProject &project : m_projects)
        if (project.parentProjectId <= 0 &&
            prodReportMatches(project, m_nodesByProject.value(project.id), query))
            shown << project;
    return shown;
}

// Counts the nodes of shown projects whether folded or open, and whether or not the node itself
// matches the query: projects with 3 and 5 nodes give 8.
int ProdReportScreen::nodeTotal() const
{
    int total = 0;
    for (const ProdProject &project : shownProjects())
        total += int(m_nodesByProject.value(project.id).size());
    return total;
}

// Makes the cards anew, after a load and when the page reports a change. States of rows still
// visible stay in m_rows and pass to the new rows.
void ProdReportScreen::rebuild()
{
    // The progress indicator holds the body while a read is out.
    if (m_read.underWay())
        return;
    const QList<ProdProject> shown = shownProjects();
    const bool search = searching();
    // A node row's state lives while the row is shown: rows of folded or filtered-out projects drop theirs.
    QSet<qint64> visibleNodes;
    for (const ProdProject &project : shown)
        if (m_page->isOpen(project.id))
            for (const ProdItem &node : m_nodesByProject.value(project.id))
                visibleNodes.insert(node.id);
    // erase() returns the next position, so the loop steps on by itself only past rows that stay.
    for (auto it = m_rows.begin(); it != m_rows.end();)
        it = visibleNodes.contains(it.key()) ? std::next(it) : m_rows.erase(it);
    m_rowWidgets.clear();

    // Nothing read yet counts nothing: zeros beside a failed first load would read as an empty plant.
    m_bar->setCounts(m_read.hasValue() ? u"проектов %1   ·   узлов %2"_s.arg(shown.size()).arg(nodeTotal())
                                       : QString());
    QList<ProdLazyCard *> cards;
    for (const ProdProject &project : shown) {
        const QList<ProdItem> nodes = m_nodesByProject.value(project.id);
        const qint64 id = project.id;
        // The callbacks outlive this loop, so they capture the id, project and nodes by value. Qt
        // lists share their data, so the copy is cheap.
        cards << new ProdReportCard(
            project, int(nodes.size()), m_page->isOpen(id), [this, id] { toggleProject(id); },
            [this, project, nodes](QWidget *parent) { return nodeRows(project, nodes, parent); });
    }
    QWidget *hint = nullptr;
    // The order matters: a failed first read also leaves no cards, and must not be reported as an
    // empty search or as no projects.
    if (cards.isEmpty())
        hint =
            m_read.stage() == ReadStatus::Stage::FailedFirst
                ? new ProdEmptyHint(ProdIcon::Checklist, failedReadTitle(m_read.failure().kind),
                                    u"Данные не загрузились. Нажмите «Обновить», чтобы попробовать снова."_s)
            : search
                ? new ProdEmptyHint(ProdIcon::Checklist, u"Ничего не найдено"_s,
                                    u"Попробуйте другой запрос."_s)
                : new ProdEmptyHint(
                      ProdIcon::Checklist, u"Проектов в работе нет"_s,
                      u"Загрузите папку проекта или заведите проект вручную в разделе «Запуск проекта»."_s);
    m_page->showContent();
    m_list->setCards(cards, hint);
}

QWidget *ProdReportScreen::nodeRows(const ProdProject &project, const QList<ProdItem> &nodes, QWidget *parent)
{
    auto *host = new QWidget(parent);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (nodes.isEmpty()) {
        column->addWidget(styledLabel(u"Узлы по этому проекту ещё не заведены."_s, Theme::kTextSecondary, 12,
                                      false, host, u"noNodes"_s));
        return host;
    }
    const ProdReportNodeRow::Actions actions{
        [this](qint64 nodeId) { toggleNode(nodeId); },
        [this](qint64 nodeId, qint64 subId) { toggleSub(nodeId, subId); }};
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const ProdItem &node = nodes[i];
        // value() gives a closed default state for a node that has none and adds nothing to
        // m_rows.
        auto *row = new ProdReportNodeRow(prodNodeCode(project, node, int(i)), node, i == nodes.size() - 1,
                                          project.num, m_rows.value(node.id), actions, host);
        m_rowWidgets.insert(node.id, row);
        column->addWidget(row);
    }
    return host;
}

void ProdReportScreen::refreshRow(qint64 nodeId)
{
    // A card whose rows are not built has no widget here. The state waits in m_rows until
    // nodeRows() makes the row.
    if (ProdReportNodeRow *row = m_rowWidgets.value(nodeId))
        row->refresh(m_rows.value(nodeId));
}

void ProdReportScreen::setQuery(const QString &query)
{
    m_page->setQuery(query);
}

void ProdReportScreen::expandAll()
{
    m_page->expandAll();
}

void ProdReportScreen::collapseAll()
{
    m_page->collapseAll();
}

void ProdReportScreen::toggleProject(qint64 projectId)
{
    m_page->toggle(projectId);
}

const QSet<qint64> &ProdReportScreen::collapsed() const
{
    return m_page->collapsed();
}

void ProdReportScreen::toggleSub(qint64 nodeId, qint64 subId)
{
    auto it = m_rows.find(nodeId);
    if (it == m_rows.end())
        return;
    // remove() tells whether the id was there: if so the sub-node is now folded, otherwise it is
    // unfolded.
    if (!it->openSubs.remove(subId))
        it->openSubs.insert(subId);
    refreshRow(nodeId);
}

QCoro::Task<> ProdReportScreen::toggleNode(qint64 nodeId)
{
    ProdReportNodeRow *row = m_rowWidgets.value(nodeId);
    if (!row || row->loadId() <= 0)
        co_return;
    const qint64 loadId = row->loadId();
    // Creates the state on the first opening. The reference is good only up to the co_await:
    // m_rows may change meanwhile, so the row is looked up again afterwards.
    ProdReportRowState &state = m_rows[nodeId];
    state.open = !state.open;
    // Closing reads nothing, and opening reads only when no table is held and none is on its way.
    // Closing and reopening during a read therefore sends no second request.
    const bool read = state.open && !state.items.hasValue() && !state.items.pending();
    if (read) {
        state.items.asked();
        // The counter is shared by all rows and not reset by a reload. If a row waiting on read 4
        // is dropped and opened again as read 5, answer 4 no longer matches.
        state.read = ++m_reads;
    }
    refreshRow(nodeId);
    if (!read)
        co_return;
    const quint64 ticket = state.read;
    QPointer self(this);
    const Api::Result<ProdTree> tree = co_await ApiClient::prodProject(loadId);
    if (!self)
        co_return;
    // The row may have gone (folded, filtered out, reloaded) or started a newer read meanwhile.
    auto it = m_rows.find(nodeId);
    if (it == m_rows.end() || it->read != ticket)
        co_return;
    // A failed read stores nothing: the row says so and reads again when next opened.
    it->items.take(tree.map([](const ProdTree &read) { return read.items; }));
    refreshRow(nodeId);
}

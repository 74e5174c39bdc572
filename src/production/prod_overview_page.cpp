/*
 * Frames a card list with a title bar, a search line and a loading state, and holds the query and
 * the set of folded projects. Input from the bar comes back into setQuery, expandAll and
 * collapseAll, which update that state and then call changed so that the owner rebuilds the cards.
 * The cards ask isOpen for the result.
 */
#include "production/prod_overview_page.h"

#include "core/ui/load_state_page.h"
#include "core/ui/screen_title_bar.h"
#include "production/prod_card_list.h"
#include "production/prod_icons.h"
#include "production/prod_overview_bar.h"
#include "production/prod_overview_filter.h"
#include "production/prod_widgets.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Both actions are called without a test, so they must be set. The project list is borrowed and
// has to outlive the page.
ProdOverviewPage::ProdOverviewPage(const QString &title, const QString &searchHint, Actions actions,
                                   const QList<ProdProject> *projects, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_projects(projects)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleBar = new ScreenTitleBar(title, this);
    QToolButton *refresh = prodToolButton(ProdIcon::Refresh, u"Обновить"_s, titleBar);
    refresh->setObjectName(u"refresh"_s);
    connect(refresh, &QToolButton::clicked, this, [this] { m_actions.reload(); });
    titleBar->addControl(refresh);
    column->addWidget(titleBar);

    auto *contentPage = new QWidget(this);
    auto *content = new QVBoxLayout(contentPage);
    content->setContentsMargins(16, 12, 16, 0);
    content->setSpacing(10);
    m_bar = new ProdOverviewBar(
        searchHint, [this](const QString &text) { setQuery(text); }, [this] { expandAll(); },
        [this] { collapseAll(); }, contentPage);
    content->addWidget(m_bar);
    m_list = new ProdCardList(contentPage);
    content->addWidget(m_list, 1);
    m_pages = new LoadStatePage(contentPage, {.spinnerSize = 36}, this);
    column->addWidget(m_pages, 1);
}

void ProdOverviewPage::showSpinner()
{
    // The old value is kept in the test because a second call finds the field already hidden and
    // without focus, and would otherwise forget the request.
    m_cursorToSearch = m_cursorToSearch || m_bar->search()->hasFocus();
    m_pages->showLoading();
}

void ProdOverviewPage::showContent()
{
    m_pages->showContent();
    if (m_cursorToSearch) {
        m_cursorToSearch = false;
        m_bar->search()->setFocus();
    }
}

void ProdOverviewPage::placeCursorInSearch()
{
    // isVisibleTo leaves aside whether the page itself is on screen, so only the loading state
    // postpones the focus.
    if (m_bar->search()->isVisibleTo(this))
        m_bar->search()->setFocus();
    else
        m_cursorToSearch = true;
}

QString ProdOverviewPage::searchText() const
{
    return prodQueryOf(m_query);
}

bool ProdOverviewPage::isOpen(qint64 projectId) const
{
    // A search opens cards without touching the folds, which take effect again once the query is
    // cleared.
    return !searchText().isEmpty() || !m_collapsed.contains(projectId);
}

void ProdOverviewPage::fold(const QSet<qint64> &ids)
{
    m_collapsed.unite(ids);
}

void ProdOverviewPage::setQuery(const QString &query)
{
    // setText re-enters this method, and the inner call stores the query and reports the change.
    // The outer call then finds m_query equal and returns, so changed runs once.
    if (m_bar->search()->text() != query)
        m_bar->search()->setText(query); // comes back here through textChanged
    if (m_query == query)
        return;
    m_query = query;
    m_actions.changed();
}

void ProdOverviewPage::expandAll()
{
    m_collapsed.clear();
    m_actions.changed();
}

void ProdOverviewPage::collapseAll()
{
    // The list is read at the time of the click, so projects loaded since construction are folded
    // too.
    for (const ProdProject &project : *m_projects)
        m_collapsed.insert(project.id);
    m_actions.changed();
}

void ProdOverviewPage::toggle(qint64 projectId)
{
    // remove answers false when the id was not folded, which is the case where it has to be added.
    if (!m_collapsed.remove(projectId))
        m_collapsed.insert(projectId);
    m_actions.changed();
}

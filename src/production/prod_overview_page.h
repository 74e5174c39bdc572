#pragma once

#include "core/records/prod_item.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>

class LoadStatePage;
class ProdCardList;
class ProdOverviewBar;

// The frame of the production overviews (the assembly area and the report): the title bar with its refresh
// button, a progress indicator in place of the body while a reload runs, and the tool line over the card
// list. It keeps the search text and the folded cards, which live as long as the screen.
class ProdOverviewPage : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> reload;
        std::function<void()> changed; // the search or the folds changed: rebuild
    };

    // `projects` are the screen's loaded projects: what "Свернуть всё" folds.
    ProdOverviewPage(const QString &title, const QString &searchHint, Actions actions,
                     const QList<ProdProject> *projects, QWidget *parent = nullptr);

    // The progress indicator hides the tool line: a search that had the cursor gets it back with the content.
    void showSpinner();
    void showContent();
    // Puts the cursor in the search field, once the body shows when it is still loading.
    void placeCursorInSearch();
    ProdOverviewBar *bar() const { return m_bar; }
    ProdCardList *list() const { return m_list; }

    const QString &query() const { return m_query; }
    // The query as compared: trimmed and lower-cased; searching while it is not empty.
    QString searchText() const;
    const QSet<qint64> &collapsed() const { return m_collapsed; }
    // A card is open while searching, otherwise unless folded.
    bool isOpen(qint64 projectId) const;
    // The first load of the assembly area folds its machines.
    void fold(const QSet<qint64> &ids);

    void setQuery(const QString &query);
    void expandAll();
    void collapseAll();
    void toggle(qint64 projectId);

private:
    Actions m_actions;
    const QList<ProdProject> *m_projects;
    QString m_query;
    QSet<qint64> m_collapsed;
    LoadStatePage *m_pages;
    ProdOverviewBar *m_bar;
    ProdCardList *m_list;
    bool m_cursorToSearch = false; // the search takes the cursor when the content shows
};

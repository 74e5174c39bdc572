#pragma once

#include "core/net/load_generation.h"
#include "core/records/prod_item.h"
#include "core/ui/read_state.h"
#include "production/assembly_project_card.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

class DelayedReload;
class ProdCardList;
class ProdOverviewBar;
class ProdOverviewPage;

// The assembly area's work screen: each machine with its numbered nodes, each node's table read when it is
// opened, and the marks of the area's own parts and sub-nodes. Everything comes from the server and is
// reloaded on every production change.
class AssemblyAreaScreen : public QWidget
{
    Q_OBJECT

public:
    explicit AssemblyAreaScreen(const QString &actorEmail, QWidget *parent = nullptr);

    QCoro::Task<> load();
    // Reads a project's table into the cache; without force, nothing when it is cached or being read.
    QCoro::Task<> fetchTree(qint64 projectId, bool force = false);
    QCoro::Task<> mark(ProdItem item, bool done);
    void openPdf(const ProdItem &item);

    void setQuery(const QString &query);
    void expandAll();
    void collapseAll();
    void toggleMachine(qint64 projectId);

    // The numbered nodes of every project.
    int nodeCount() const;
    const QSet<qint64> &collapsed() const;
    const QHash<qint64, QList<ProdItem>> &trees() const { return m_trees; }
    ProdCardList *list() const { return m_list; }
    ProdOverviewBar *toolBar() const { return m_bar; }
    AssemblyProjectCard *card(qint64 projectId) const;

    struct TestSeam; // defined by the tests alone

private:
    // The machines shown, in the server's order.
    QList<ProdProject> visibleMachines() const;
    // Builds the cards again; with the same data (a search or a fold), cards already built are reused.
    void rebuild(bool sameData = false);
    void refreshCards();

    const QString m_email;
    QList<ProdItem> m_nodes;
    QList<ProdProject> m_projects;
    QHash<qint64, ProdTask> m_tasks;
    QHash<qint64, QList<ProdItem>> m_trees;
    QList<qint64> m_treeOrder; // the order the cache entries were made
    // Each table's read; a table shown stays over a refresh that failed.
    QHash<qint64, ReadStatus> m_tableReads;
    QHash<qint64, quint64> m_treeReads; // the latest read of each table; an older answer is dropped
    quint64 m_reads = 0;
    // Of the nodes, machines and tasks, which m_nodes, m_projects and m_tasks hold: an outage must not read
    // as a plant without machines.
    ReadStatus m_read;
    bool m_first = true;
    QHash<qint64, QSet<qint64>> m_openNodes;
    QHash<qint64, QSet<qint64>> m_openSubs;
    AssemblyCardContext m_context;
    LoadGeneration m_loads;
    DelayedReload *m_reload = nullptr;

    ProdOverviewPage *m_page = nullptr;
    ProdOverviewBar *m_bar = nullptr;
    ProdCardList *m_list = nullptr;
};

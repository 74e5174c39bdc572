#pragma once

#include "core/net/load_generation.h"
#include "core/records/prod_item.h"
#include "core/ui/read_state.h"
#include "production/prod_report_rows.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

class DelayedReload;
class ProdCardList;
class ProdOverviewBar;
class ProdOverviewPage;

// The production report: every project in work with its nodes, each node's table read when it is first
// opened, and the passport of any node or part. It only reads, and reloads on every production change.
class ProdReportScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ProdReportScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    void setQuery(const QString &query);
    void expandAll();
    void collapseAll();
    // Opens or closes a node's table, reading it on the first opening.
    QCoro::Task<> toggleNode(qint64 nodeId);
    void toggleSub(qint64 nodeId, qint64 subId);

    const QSet<qint64> &collapsed() const;
    ProdCardList *list() const { return m_list; }
    ProdOverviewBar *toolBar() const { return m_bar; }
    ProdReportNodeRow *nodeRow(qint64 nodeId) const { return m_rowWidgets.value(nodeId); }

    struct TestSeam; // defined by the tests alone

private:
    void toggleProject(qint64 projectId);
    // The projects shown, in the server's order, and their nodes in all.
    QList<ProdProject> shownProjects() const;
    int nodeTotal() const;
    void rebuild();
    QWidget *nodeRows(const ProdProject &project, const QList<ProdItem> &nodes, QWidget *parent);
    void refreshRow(qint64 nodeId);
    bool searching() const;

    QList<ProdProject> m_projects;
    QHash<qint64, QList<ProdItem>> m_nodesByProject;
    // Of the projects and their nodes, which m_projects and m_nodesByProject hold: an outage must not read as
    // a plant with nothing in work.
    ReadStatus m_read;
    QHash<qint64, ProdReportRowState> m_rows;
    QHash<qint64, QPointer<ProdReportNodeRow>> m_rowWidgets;
    quint64 m_reads = 0;
    LoadGeneration m_loads;
    DelayedReload *m_reload = nullptr;

    ProdOverviewPage *m_page = nullptr;
    ProdOverviewBar *m_bar = nullptr;
    ProdCardList *m_list = nullptr;
};

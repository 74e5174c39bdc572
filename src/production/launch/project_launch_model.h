#pragma once

#include "core/records/prod_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

// The launched projects as list rows: each top-level project a card head, and while a manual project is open
// its node lines (or the line saying it has none) under it. The delegate paints a card across its rows, so
// no project or node costs a widget.
class ProjectLaunchModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Kind { Project, Node, NoNodes };

    struct Entry
    {
        Kind kind = Kind::Project;
        int project = 0; // index into projects()
        int node = -1;   // index into nodes() for a node line
        bool first = true;
        bool last = true; // the card ends with this row
    };

    explicit ProjectLaunchModel(QObject *parent = nullptr);

    // A new load: every derived map is built again; the open projects stay open.
    void setRecords(QList<ProdProject> projects, QList<ProdItem> nodes, const QSet<qint64> &expanded);
    // Opens or closes one manual project's node lines in place.
    void setExpanded(qint64 projectId, bool expanded);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const Entry &entry(int row) const { return m_entries.at(row); }
    const ProdProject &project(int index) const { return m_projects.at(index); }
    const ProdItem &node(int index) const { return m_nodes.at(index); }
    const QList<ProdProject> &projects() const { return m_projects; }
    const QList<ProdItem> &nodes() const { return m_nodes; }
    int topLevelCount() const { return int(m_topLevel.size()); }
    bool isExpanded(qint64 projectId) const { return m_expanded.contains(projectId); }
    // The project's nodes, as indexes into nodes(), in server order.
    QList<int> nodesOf(qint64 projectId) const { return m_nodesOf.value(projectId); }
    // The import loaded into a node, as an index into projects().
    std::optional<int> loadOf(qint64 nodeId) const;
    // How many of the project's nodes carry a load.
    int loadedCount(qint64 projectId) const;
    // The row of a project's card head; -1 when it is not a top-level project.
    int rowOf(qint64 projectId) const;

private:
    void appendCard(QList<Entry> &entries, int projectIndex) const;

    QList<ProdProject> m_projects;
    QList<ProdItem> m_nodes;
    QSet<qint64> m_expanded;
    QList<int> m_topLevel;
    QHash<qint64, int> m_loads;          // node id → loaded project
    QHash<qint64, QList<int>> m_nodesOf; // project id → its nodes
    QList<Entry> m_entries;
};

/*
 * Flattens projects and their nodes into one list of rows. setRecords rebuilds the lookup maps and
 * the rows inside a model reset, while setExpanded replaces the rows of a single card; both take
 * them from appendCard, so a card comes out the same either way. Rows and maps hold positions in
 * m_projects and m_nodes, which stay good only until the next setRecords.
 */
#include "production/launch/project_launch_model.h"

#include "production/prod_stages.h"

ProjectLaunchModel::ProjectLaunchModel(QObject *parent) : QAbstractListModel(parent) {}

void ProjectLaunchModel::setRecords(QList<ProdProject> projects, QList<ProdItem> nodes,
                                    const QSet<qint64> &expanded)
{
    beginResetModel();
    m_projects = std::move(projects);
    m_nodes = std::move(nodes);
    m_expanded = expanded;
    m_topLevel.clear();
    m_loads.clear();
    m_nodesOf.clear();
    for (int i = 0; i < m_projects.size(); ++i) {
        const ProdProject &project = m_projects.at(i);
        // Projects with a parent get no row of their own but can still be found through loadOf.
        if (project.parentProjectId < 1)
            m_topLevel << i;
        // With two imports in one node the later one in the list wins.
        if (project.nodeItemId > 0)
            m_loads.insert(project.nodeItemId, i);
    }
    for (int i = 0; i < m_nodes.size(); ++i)
        m_nodesOf[m_nodes.at(i).projectId] << i;
    m_entries.clear();
    m_entries.reserve(m_topLevel.size());
    for (int index : std::as_const(m_topLevel))
        appendCard(m_entries, index);
    endResetModel();
}

void ProjectLaunchModel::appendCard(QList<Entry> &entries, int projectIndex) const
{
    const ProdProject &project = m_projects.at(projectIndex);
    // An id in m_expanded has no effect on the rows of a project that is not manual.
    const bool open = project.isManual() && m_expanded.contains(project.id);
    // An open head is never the last row, because at least the line about missing nodes follows
    // it.
    entries.append({Kind::Project, projectIndex, -1, true, !open});
    if (!open)
        return;
    const QList<int> nodes = m_nodesOf.value(project.id);
    if (nodes.isEmpty()) {
        entries.append({Kind::NoNodes, projectIndex, -1, false, true});
        return;
    }
    for (int i = 0; i < nodes.size(); ++i)
        entries.append({Kind::Node, projectIndex, nodes.at(i), false, i == nodes.size() - 1});
}

void ProjectLaunchModel::setExpanded(qint64 projectId, bool expanded)
{
    if (expanded)
        m_expanded.insert(projectId);
    else
        m_expanded.remove(projectId);
    const int head = rowOf(projectId);
    if (head < 0)
        return;
    int children = 0;
    // Counts rows until one is marked last: an open head with two nodes gives 2, a closed head 0.
    while (head + 1 + children < m_entries.size() && !m_entries.at(head + children).last)
        ++children;
    // Qt's row ranges are inclusive and must not be empty, hence the test.
    if (children > 0) {
        beginRemoveRows({}, head + 1, head + children);
        m_entries.remove(head + 1, children);
        endRemoveRows();
    }
    QList<Entry> card;
    appendCard(card, m_entries.at(head).project);
    m_entries[head] = card.first();
    if (card.size() > 1) {
        beginInsertRows({}, head + 1, head + int(card.size()) - 1);
        // Makes room with one shift of the rows below, then fills it.
        m_entries.insert(head + 1, card.size() - 1, Entry{});
        std::copy(card.cbegin() + 1, card.cend(), m_entries.begin() + head + 1);
        endInsertRows();
    }
    // The head stays in place, but its last flag may have changed, so the view has to repaint it.
    emit dataChanged(index(head), index(head));
}

int ProjectLaunchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ProjectLaunchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size() || role != Qt::DisplayRole)
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (e.kind) {
    case Kind::Project:
        return m_projects.at(e.project).name;
    case Kind::Node:
        return prodNodeTitle(m_nodes.at(e.node));
    case Kind::NoNodes:
        return QStringLiteral("Узлы ещё не заведены. Нажмите «Изменить проект», чтобы их добавить.");
    }
    return {};
}

std::optional<int> ProjectLaunchModel::loadOf(qint64 nodeId) const
{
    const auto found = m_loads.constFind(nodeId);
    return found == m_loads.cend() ? std::nullopt : std::optional<int>(*found);
}

int ProjectLaunchModel::loadedCount(qint64 projectId) const
{
    int count = 0;
    // A node counts once however many imports point at it, since m_loads keeps one per node.
    for (int node : m_nodesOf.value(projectId))
        count += m_loads.contains(m_nodes.at(node).id) ? 1 : 0;
    return count;
}

int ProjectLaunchModel::rowOf(qint64 projectId) const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        const Entry &e = m_entries.at(row);
        // Node lines carry the same project index, so the kind is tested too.
        if (e.kind == Kind::Project && m_projects.at(e.project).id == projectId)
            return row;
    }
    return -1;
}

/*
 * Groups items by project and matches projects against a search text, without keeping any state.
 * Matching is plain substring search on lower-cased text, so queries are expected to have gone
 * through prodQueryOf first.
 */
#include "production/prod_overview_filter.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QHash<qint64, QList<ProdItem>> prodGroupByProject(const QList<ProdItem> &items)
{
    // Each group is sized first: grown item by item, the lists of twenty thousand nodes would take half as
    // much again in spare room for as long as the screen shows them.
    QHash<qint64, qsizetype> sizes;
    // The first pass only counts; the second fills the reserved lists in input order.
    for (const ProdItem &item : items)
        ++sizes[item.projectId];
    QHash<qint64, QList<ProdItem>> groups;
    groups.reserve(sizes.size());
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        groups[it.key()].reserve(it.value());
    for (const ProdItem &item : items)
        groups[item.projectId] << item;
    return groups;
}

// Only the fields are lower-cased here, so a query with a capital letter would match nothing.
bool prodReportMatches(const ProdProject &project, const QList<ProdItem> &nodes, const QString &query)
{
    if (query.isEmpty())
        return true;
    for (const QString *field :
         {&project.num, &project.name, &project.machine, &project.customer, &project.city})
        if (field->toLower().contains(query))
            return true;
    for (const ProdItem &node : nodes)
        for (const QString *field : {&node.name, &node.nodeNum, &node.designation})
            if (field->toLower().contains(query))
                return true;
    return false;
}

QString prodAsmSearchText(const ProdProject &project, const ProdTask *task, const QList<ProdItem> &nodes)
{
    QStringList parts{project.num,     project.numLabel, project.name,
                      project.machine, project.customer, project.city};
    if (task) {
        parts << task->displayTitle();
        parts << QString::number(task->quilmoNum);
    }
    // Everything is joined by single spaces, so a query can run across neighbours: "12 shaft"
    // finds designation "A-12" with name "Shaft".
    for (const ProdItem &node : nodes)
        parts << node.designation + u' ' + node.name;
    return parts.join(u' ').toLower();
}

QString prodQueryOf(const QString &typed)
{
    return typed.trimmed().toLower();
}

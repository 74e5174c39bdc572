/*
 * Works out where things travel between shop areas, reading each route stage through
 * prodStageArea. prodFillBlankAreas turns the items' up links into child lists and gives each item
 * the area its components arrive from, so the tree must be linked before it runs. The route
 * helpers above it find the area a child leaves from, or the one it waits in.
 */
#include "production/launch/project_import.h"

#include "production/prod_stages.h"

using namespace Qt::StringLiterals;

namespace {

// The order in which a blank travels between areas; the later area wins.
int blankRank(const QString &area)
{
    if (area == "cut"_L1)
        return 1;
    if (area == "weld"_L1)
        return 2;
    if (area == "mech"_L1)
        return 3;
    if (area == "asm"_L1)
        return 4;
    return 0;
}

// The last stage that maps to an area decides; stages without one are skipped, and a route with
// none gives an empty string.
QString exitArea(const ProdParsedItem &item)
{
    for (qsizetype i = item.stages.size() - 1; i >= 0; --i) {
        const auto area = prodStageArea(item.stages[i]);
        if (!area.isEmpty())
            return area;
    }
    return {};
}

// Where the child waits from before it reaches the item's own area inside its route.
QString waitInside(const ProdParsedItem &child, const QString &area)
{
    // Stays -1 when the child does not enter the area, so the backward loop below does not run and
    // the answer is empty.
    qsizetype at = -1;
    for (qsizetype i = 0; i < child.stages.size(); ++i) {
        if (prodStageArea(child.stages[i].trimmed().toUpper()) == area) {
            at = i;
            break;
        }
    }
    for (qsizetype i = at - 1; i >= 0; --i) {
        const auto before = prodStageArea(child.stages[i].trimmed().toUpper());
        if (!before.isEmpty() && before != area)
            return before;
    }
    return {};
}

} // namespace

QList<std::pair<QString, QStringList>> prodStagesByArea(const QStringList &stages)
{
    static const QStringList fixed = {u"cut"_s, u"mech"_s, u"weld"_s, u"asm"_s, u"buy"_s};
    QStringList order;
    QHash<QString, QStringList> groups;
    for (const auto &stage : stages) {
        const auto area = prodStageArea(stage);
        if (area.isEmpty())
            continue;
        // A further area is noted on first sight, so this check must come before the append below
        // creates its group.
        if (!groups.contains(area) && !fixed.contains(area))
            order.append(area);
        groups[area].append(stage);
    }
    QList<std::pair<QString, QStringList>> grouped;
    for (const auto &area : fixed + order) {
        if (groups.contains(area))
            grouped.append({area, groups.value(area)});
    }
    return grouped;
}

void prodFillBlankAreas(ProdParsedProject &project)
{
    auto &items = project.items;
    QList<QList<int>> children(items.size());
    // An up of -1, or one past the list, marks an item without a parent here.
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].up >= 0 && items[i].up < items.size())
            children[items[i].up].append(i);
    }
    for (int i = 0; i < items.size(); ++i) {
        const auto own = exitArea(items[i]);
        QString result;
        for (const int c : std::as_const(children[i])) {
            const auto &child = items[c];
            if (child.kind == "buy"_L1)
                continue;
            auto area = exitArea(child);
            if (area.isEmpty())
                continue;
            // The child finishes in the item's own area, so the area before its first entry there
            // counts instead: a route of cut then weld under a weld item gives cut.
            if (area == own) {
                area = waitInside(child, own);
                if (area.isEmpty())
                    continue;
            }
            // Children leaving from cut (1) and mech (3) give mech. An area ranked 0 cannot win,
            // so the result may stay empty.
            if (blankRank(area) > blankRank(result))
                result = area;
        }
        items[i].blankArea = result;
    }
}

QString prodAreaFull(const QString &area)
{
    static const QHash<QString, QString> names = {
        {u"cut"_s, u"УТО"_s},   {u"mech"_s, u"УМО"_s},      {u"weld"_s, u"СварУ"_s},
        {u"asm"_s, u"СборУ"_s}, {u"buy"_s, u"Снабжение"_s},
    };
    return names.value(area, area);
}

#pragma once

#include "core/records/prod_item.h"
#include "production/prod_item_view.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The stage words of a route, the shop area each belongs to, and the small pure formatters the production
// screens share. Nothing here touches the server.

// Area key of one stage word ("cut", "weld", "mech", "asm", "buy"), compared trimmed and upper-cased; "" for
// a word of no area.
QString prodStageArea(const QString &stage);
// The shop area's name in capitals by its key ("СБОРКА" for "asm"); "" for an unknown key.
QString prodAreaName(const QString &area);
// The cutting sub-area of an item: "hydro" (waterjet), "mech" (goes on to machining) or "obshiy".
QString prodCutSubarea(const ProdItem &item);
// The route holds МЕХОБР or ЗАКАЛКА exactly as stored (no trimming): how a cutting block is split.
bool prodHasMech(const ProdItem &item);
// The route holds a quench stage (trimmed, upper-cased).
bool prodHasQuench(const ProdItem &item);
// The area whose stage comes last in the route; "buy" for a bought item without one.
QString prodFinishArea(const ProdItem &item);
// The area the item's blank comes from, seen from the area working the given stage words; "" for none.
QString prodWaitFrom(const ProdItem &item, const QStringList &areaStages);

struct ProdWaitLabels
{
    QString hint;
    QString label; // "" when no waiting mark is shown
};
ProdWaitLabels prodWaitLabels(const ProdItem &item, const QStringList &areaStages);

struct ProdWaitWords
{
    QString longWords;
    QString shortWords;
};
ProdWaitWords prodWaitWords(const QString &area);

struct ProdDelivery
{
    QColor color;
    QString hint;
    QString label; // "" when there is nothing to show
};
ProdDelivery prodDelivered(const ProdItem &item);

struct ProdNumParts
{
    QString machine;
    QString node;
};
// The trimmed project number split at its first ".": machine and node part.
ProdNumParts prodNumParts(const QString &projectNum);
// The full code of a node: project number, "." and the node's number (or its position from 1).
QString prodNodeCode(const ProdProject &project, const ProdItem &node, int index);
// The distinct trimmed materials, blanks dropped, sorted by character codes.
QStringList prodMaterialsOf(const ProdItemView &items);
// A quantity as the tables show it: whole numbers plainly, others with up to three decimals and a comma.
QString prodQty(double qty);
// dd.mm.yyyy, "—" for no date.
QString prodDmy(const std::optional<QDateTime> &date);
QString prodDmyMs(qint64 ms);
QString prodNodeTitle(const ProdItem &item);
QColor prodNodeStatusColor(const QString &status);

#pragma once

#include "core/records/prod_item.h"

#include <QColor>
#include <QHash>
#include <QString>

// The assembly area's judgements on machines, nodes, sub-nodes and parts: what it waits for, what is its own
// work and who finishes the rest. Pure; the assembly card and the production report draw from them.

struct ProdAsmReady
{
    QColor color;
    QString tooltip;
    QString label;
};
// The readiness chip of a machine, a node or a sub-node.
ProdAsmReady prodAsmReady(qint64 done, bool complete, const QString &doneLabel, qint64 total,
                          const QString &noun);

struct ProdAsmState
{
    QString code; // "done", "kompl" or "work"
    QColor color;
    QString tooltip;
    QString label;
};
ProdAsmState prodAsmState(const ProdItem &item);

// The part is the assembly area's own work: not bought, and its route is empty or holds СБОРКА.
bool prodAsmMine(const ProdItem &item);

struct ProdAsmSubWho
{
    QString tooltip; // "" for the area's own sub-node
    bool own = true;
};
// Who finishes a sub-node, by the area whose stage comes last in its route.
ProdAsmSubWho prodAsmSubWho(const ProdItem &subNode);

// The areas that marked their part of the work: `doneAreas` split at ";", trimmed, blanks dropped.
QStringList prodDoneAreas(const ProdItem &item);

// The first area of the route (by the stage vocabulary) that has not marked its part; "buy" for a bought
// item and "asm" otherwise once none is left.
QString prodCurrentArea(const ProdItem &item);
// The area's short name on the assembly card ("У НАС" for assembly itself); "" for an unknown key.
QString prodAreaWork(const QString &area);

// The project holding a node's table: its own loadId, else the table project pointing back at it, else 0.
qint64 prodAsmLoadId(const ProdItem &node, const QHash<qint64, qint64> &tableByNode);

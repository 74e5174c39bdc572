#pragma once

#include "core/records/prod_item.h"
#include "production/prod_item_view.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One stage of an area's flow: the code stored in a task's `stage` and an item's `areaStage`, the name shown
// to users and the caption of the button that moves a block onto it.
struct ProdStage
{
    QString key;
    QString label;
    QString action;
};

// The cutting area's flow, in order.
const QList<ProdStage> &prodCutFlow();

// The stage words that make an area a machining or welding one (those screens also load nodes).
bool prodIsMech(const QStringList &stages);

// The supply stage's key: where items waiting for supply are shown (second-to-last of three or more stages,
// else the first); "" without a flow.
QString prodSupplyStageKey(const QList<ProdStage> &flow);

// A section of a block: everything ("all"), or a cutting block split into "common" and "mech".
struct ProdGroup
{
    QString key;
    QString title;
    ProdItemView items;

    QStringList materials() const;
    bool mixedSteel() const { return materials().size() >= 2; }
    int withDxf() const;
    int withPdf() const;
};

// One card of an area screen's list.
struct ProdTaskBlock
{
    ProdTask task;
    ProdItemView items; // the shown items
    QList<ProdGroup> groups;
    bool partial = false;
    int total = 0;
    QString stageKey;
    bool allSupply = false;
    bool closed = false;

    QStringList materials() const;
    bool mixedSteel() const { return materials().size() >= 2; }
    int withDxf() const;
    int withPdf() const;
};

// The view an area screen asks of its loaded lists.
struct ProdBlockQuery
{
    QString area;
    QList<ProdStage> flow;
    int tab = 0;
    QString query;

    bool hasFlow() const { return !flow.isEmpty() && !area.isEmpty(); }
};

// Loaded items indexed by project once per load, with what each keystroke asks of them (the cutting
// sub-area, the machining mark, and from the first search on the lower-cased search text) worked out once, so
// building the blocks on each keystroke neither scans every item for every task nor splits and lower-cases
// the same texts again. A load is indexed on every realtime change: the index is a few flat arrays of
// positions, not a list per project, so it touches little fresh memory.
class ProdAreaIndex
{
public:
    ProdAreaIndex() = default;
    explicit ProdAreaIndex(const QList<ProdItem> &items);

    // The positions in items() of the task's area items in load order: its project's items, a cutting
    // sub-task's narrowed to its sub-area. Into a list of the caller's, emptied first (a keystroke reuses one
    // list for every task).
    void positionsOf(const ProdTask &task, QList<qsizetype> &positions) const;
    const QList<ProdItem> &items() const { return m_items; }
    // Whether the item at a position passes a trimmed, lower-cased, non-empty search text.
    bool itemMatches(qsizetype at, const QString &lowered) const;
    bool hasMech(qsizetype at) const { return m_flags[at] & kMech; }

private:
    static constexpr quint8 kSubareaMask = 0x3; // an index into the cutting sub-areas; 3: none
    static constexpr quint8 kMech = 0x4;

    // Made on the first search over a load: most loads are never searched (every realtime change reloads).
    void indexSearchText() const;

    QList<ProdItem> m_items;
    QHash<qint64, qint32> m_slotOf; // project id -> its run in m_byProject
    QList<qint32> m_runStart;       // where each project's run starts; one more entry for the end
    QList<qint32> m_byProject;      // positions of the items, grouped by project, in load order
    // Each item's name, designation and material, lower-cased, one after another in one text (one allocation
    // for the whole load, not one per item); an item's text runs from its start to the next item's. Empty
    // until the first search.
    mutable QString m_searchText;
    mutable QList<qint32> m_searchStart;
    QList<quint8> m_flags;
};

// "__supply__" for an item in supply, else the item's own stage, else the task's.
QString prodStageOf(const ProdItem &item, const ProdTask &task);
// Whether a task passes the search text (over its area items on every stage).
bool prodMatches(const ProdTask &task, const QList<ProdItem> &items, const QString &query);
// The blocks in the server's task order.
QList<ProdTaskBlock> prodBlocks(const QList<ProdTask> &tasks, const ProdAreaIndex &index,
                                const ProdBlockQuery &query);

#include "production/prod_area_blocks.h"

#include "production/prod_stages.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSupplyStage = u"__supply__"_s;

int countDxf(const QList<ProdItem> &items)
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const ProdItem &i) { return i.dxfId > 0; }));
}

int countPdf(const QList<ProdItem> &items)
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const ProdItem &i) { return i.pdfId > 0; }));
}

} // namespace

const QList<ProdStage> &prodCutFlow()
{
    static const QList<ProdStage> flow{{u"start"_s, u"На запуск"_s, u"НА ЗАПУСК"_s},
                                       {u"tech"_s, u"Обработка технологом"_s, u"К ТЕХНОЛОГУ"_s},
                                       {u"cutbend"_s, u"В работе"_s, u"В РАБОТУ"_s},
                                       {u"done"_s, u"Готовность"_s, u"ГОТОВО"_s}};
    return flow;
}

bool prodIsMech(const QStringList &stages)
{
    static const QStringList mech{u"МЕХОБР"_s, u"ЗАКАЛКА"_s, u"СВАРКА"_s,
                                  u"ПИЛА"_s,   u"СЛЕСОБР"_s, u"СБОРКА"_s};
    return std::any_of(stages.cbegin(), stages.cend(),
                       [](const QString &stage) { return mech.contains(stage.trimmed().toUpper()); });
}

QString prodSupplyStageKey(const QList<ProdStage> &flow)
{
    if (flow.isEmpty())
        return {};
    return flow.size() >= 3 ? flow[flow.size() - 2].key : flow.first().key;
}

QStringList ProdGroup::materials() const
{
    return prodMaterialsOf(items);
}

int ProdGroup::withDxf() const
{
    return countDxf(items);
}

int ProdGroup::withPdf() const
{
    return countPdf(items);
}

QStringList ProdTaskBlock::materials() const
{
    return prodMaterialsOf(items);
}

int ProdTaskBlock::withDxf() const
{
    return countDxf(items);
}

int ProdTaskBlock::withPdf() const
{
    return countPdf(items);
}

ProdAreaIndex::ProdAreaIndex(const QList<ProdItem> &items) : m_items(items)
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_byProject[m_items[i].projectId].append(i);
}

QList<ProdItem> ProdAreaIndex::itemsOf(const ProdTask &task) const
{
    const bool narrowed = task.area == "cut"_L1 && task.subarea != "main"_L1;
    QList<ProdItem> items;
    for (qsizetype i : m_byProject.value(task.projectId)) {
        if (!narrowed || prodCutSubarea(m_items[i]) == task.subarea)
            items << m_items[i];
    }
    return items;
}

QString prodStageOf(const ProdItem &item, const ProdTask &task)
{
    if (item.inSupply())
        return kSupplyStage;
    return item.areaStage.isEmpty() ? task.stage : item.areaStage;
}

bool prodMatches(const ProdTask &task, const QList<ProdItem> &items, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    if (QString::number(task.quilmoNum) == q)
        return true;
    if (task.displayTitle().toLower().contains(q) || task.projectNum.toLower().contains(q))
        return true;
    return std::any_of(items.cbegin(), items.cend(), [&q](const ProdItem &item) {
        return item.name.toLower().contains(q) || item.designation.toLower().contains(q) ||
               item.material.toLower().contains(q) || item.pp == q;
    });
}

QList<ProdTaskBlock> prodBlocks(const QList<ProdTask> &tasks, const ProdAreaIndex &index,
                                const ProdBlockQuery &query)
{
    const bool tabs = query.hasFlow();
    const bool tabInFlow = tabs && query.tab >= 0 && query.tab < query.flow.size();
    const QString stageKey = tabInFlow ? query.flow[query.tab].key : QString();
    const QString supplyKey = prodSupplyStageKey(query.flow);
    const bool lastStage = tabInFlow && query.tab == query.flow.size() - 1;

    QList<ProdTaskBlock> blocks;
    for (const ProdTask &task : tasks) {
        const QList<ProdItem> areaItems = index.itemsOf(task);
        if (areaItems.isEmpty() || !prodMatches(task, areaItems, query.query))
            continue;
        ProdTaskBlock block;
        block.task = task;
        block.stageKey = stageKey;
        block.total = int(areaItems.size());
        bool anyInSupply = false;
        for (const ProdItem &item : areaItems) {
            anyInSupply = anyInSupply || item.inSupply();
            if (!tabs)
                block.items << item;
            else if (item.inSupply() ? supplyKey == stageKey : prodStageOf(item, task) == stageKey)
                block.items << item;
        }
        if (block.items.isEmpty())
            continue;
        block.allSupply = std::all_of(block.items.cbegin(), block.items.cend(),
                                      [](const ProdItem &item) { return item.inSupply(); });
        block.partial = tabs && block.items.size() < areaItems.size();
        block.closed =
            tabs && lastStage && !block.partial && task.komplState == "accepted"_L1 && !anyInSupply;
        if (task.area == "cut"_L1 && task.subarea == "main"_L1) {
            ProdGroup common{u"common"_s, u"ОБЩИЙ"_s, {}};
            ProdGroup mech{u"mech"_s, u"МЕХ"_s, {}};
            for (const ProdItem &item : std::as_const(block.items))
                (prodHasMech(item) ? mech : common).items << item;
            if (!common.items.isEmpty())
                block.groups << common;
            if (!mech.items.isEmpty())
                block.groups << mech;
        } else {
            block.groups << ProdGroup{u"all"_s, QString(), block.items};
        }
        blocks << block;
    }
    return blocks;
}

#include "production/prod_area_blocks.h"

#include "production/prod_stages.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSupplyStage = u"__supply__"_s;

int countDxf(const ProdItemView &items)
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const ProdItem &i) { return i.dxfId > 0; }));
}

int countPdf(const ProdItemView &items)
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

namespace {

// The cutting sub-areas as the index keeps them: one byte an item instead of a text.
const QStringList kSubareas{u"hydro"_s, u"mech"_s, u"obshiy"_s};

// An item's name, designation and material as one search text; the separator cannot be typed into the
// one-line search, so a match never spans two fields.
void appendSearchText(QString &text, const ProdItem &item)
{
    const QChar separator(0x1f);
    text += item.name;
    text += separator;
    text += item.designation;
    text += separator;
    text += item.material;
    text += separator;
}

} // namespace

ProdAreaIndex::ProdAreaIndex(const QList<ProdItem> &items) : m_items(items)
{
    // A load of thousands of items is indexed at once: few allocations, each text lowered in one piece.
    qsizetype length = 0;
    for (const ProdItem &item : m_items)
        length += item.name.size() + item.designation.size() + item.material.size() + 3;
    QString text;
    text.reserve(length);
    m_searchStart.reserve(m_items.size() + 1);
    m_subarea.reserve(m_items.size());
    m_mech.reserve(m_items.size());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ProdItem &item = m_items[i];
        m_byProject[item.projectId].append(i);
        m_searchStart << text.size();
        appendSearchText(text, item);
        m_subarea << quint8(kSubareas.indexOf(prodCutSubarea(item)));
        m_mech << prodHasMech(item);
    }
    m_searchStart << text.size();
    const qsizetype raw = text.size();
    m_searchText = std::move(text).toLower();
    // A letter whose lower case is longer (a dotted capital I) shifts every later start: lower item by item.
    if (m_searchText.size() != raw) {
        m_searchText.clear();
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            QString one;
            appendSearchText(one, m_items[i]);
            m_searchStart[i] = m_searchText.size();
            m_searchText += one.toLower();
        }
        m_searchStart.last() = m_searchText.size();
    }
}

QList<qsizetype> ProdAreaIndex::positionsOf(const ProdTask &task) const
{
    const bool narrowed = task.area == "cut"_L1 && task.subarea != "main"_L1;
    const QList<qsizetype> all = m_byProject.value(task.projectId);
    if (!narrowed)
        return all;
    const qsizetype wanted = kSubareas.indexOf(task.subarea);
    QList<qsizetype> positions;
    if (wanted < 0)
        return positions;
    for (qsizetype i : all)
        if (m_subarea[i] == wanted)
            positions << i;
    return positions;
}

ProdItemView ProdAreaIndex::itemsOf(const ProdTask &task) const
{
    return ProdItemView(m_items, positionsOf(task));
}

bool ProdAreaIndex::itemMatches(qsizetype at, const QString &lowered) const
{
    const qsizetype start = m_searchStart[at];
    const QStringView text = QStringView(m_searchText).sliced(start, m_searchStart[at + 1] - start);
    return text.contains(lowered) || m_items[at].pp == lowered;
}

namespace {

// prodStageOf for an item not in supply, without copying the text.
const QString &stageOf(const ProdItem &item, const ProdTask &task)
{
    return item.areaStage.isEmpty() ? task.stage : item.areaStage;
}

bool taskMatches(const ProdTask &task, const QString &q)
{
    return QString::number(task.quilmoNum) == q || task.displayTitle().toLower().contains(q) ||
           task.projectNum.toLower().contains(q);
}

} // namespace

QString prodStageOf(const ProdItem &item, const ProdTask &task)
{
    if (item.inSupply())
        return kSupplyStage;
    return item.areaStage.isEmpty() ? task.stage : item.areaStage;
}

bool prodMatches(const ProdTask &task, const QList<ProdItem> &items, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty() || taskMatches(task, q))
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

    const QString q = query.query.trimmed().toLower();
    const QList<ProdItem> &all = index.items();
    QList<ProdTaskBlock> blocks;
    for (const ProdTask &task : tasks) {
        const QList<qsizetype> area = index.positionsOf(task);
        if (area.isEmpty())
            continue;
        if (!q.isEmpty() && !taskMatches(task, q) &&
            std::none_of(area.cbegin(), area.cend(), [&](qsizetype i) { return index.itemMatches(i, q); }))
            continue;
        ProdTaskBlock block;
        block.task = task;
        block.stageKey = stageKey;
        block.total = int(area.size());
        bool anyInSupply = false;
        bool allSupply = true;
        QList<qsizetype> shown;
        shown.reserve(area.size());
        for (qsizetype i : area) {
            const ProdItem &item = all[i];
            const bool inSupply = item.inSupply();
            anyInSupply = anyInSupply || inSupply;
            if (!tabs || (inSupply ? supplyKey == stageKey : stageOf(item, task) == stageKey)) {
                shown << i;
                allSupply = allSupply && inSupply;
            }
        }
        if (shown.isEmpty())
            continue;
        block.allSupply = allSupply;
        block.partial = tabs && shown.size() < area.size();
        block.closed =
            tabs && lastStage && !block.partial && task.komplState == "accepted"_L1 && !anyInSupply;
        if (task.area == "cut"_L1 && task.subarea == "main"_L1) {
            QList<qsizetype> common;
            QList<qsizetype> mech;
            for (qsizetype i : std::as_const(shown))
                (index.hasMech(i) ? mech : common) << i;
            if (!common.isEmpty())
                block.groups << ProdGroup{u"common"_s, u"ОБЩИЙ"_s, ProdItemView(all, std::move(common))};
            if (!mech.isEmpty())
                block.groups << ProdGroup{u"mech"_s, u"МЕХ"_s, ProdItemView(all, std::move(mech))};
            block.items = ProdItemView(all, std::move(shown));
        } else {
            block.items = ProdItemView(all, std::move(shown));
            block.groups << ProdGroup{u"all"_s, QString(), block.items};
        }
        blocks << block;
    }
    return blocks;
}

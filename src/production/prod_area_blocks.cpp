/*
 * Turns flat lists of items and tasks into the task blocks an area shows. ProdAreaIndex groups
 * item positions by project and keeps flags for each item; its lowered search text is built at the
 * first search. prodBlocks walks the tasks, takes each one's items from the index, drops tasks the
 * query misses, keeps the items of the chosen stage and splits them into groups. Positions refer
 * to the index's own list, so they must be used with that same list.
 */
#include "production/prod_area_blocks.h"

#include "core/records/quick_lower.h"
#include "core/records/record_id.h"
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
    // One matching stage is enough, and case and outer spaces do not count: " сварка " matches.
    return std::any_of(stages.cbegin(), stages.cend(),
                       [](const QString &stage) { return mech.contains(stage.trimmed().toUpper()); });
}

QString prodSupplyStageKey(const QList<ProdStage> &flow)
{
    if (flow.isEmpty())
        return {};
    // Of the four stages of prodCutFlow this gives cutbend, the last but one; a flow of one or two
    // stages gives its first, and an empty one no key.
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

// The cutting sub-areas as the index keeps them: two bits an item instead of a text.
const QStringList kSubareas{u"hydro"_s, u"mech"_s, u"obshiy"_s};

// An item's name, designation and material as one search text; the separator cannot be typed into the
// one-line search, so a match never spans two fields.
constexpr QChar kSeparator(0x1f);
// One separator follows each of the three fields, the last included; the buffer in indexSearchText
// is sized by this count.
constexpr qsizetype kSeparators = 3;

void appendSearchText(QString &text, const ProdItem &item)
{
    text += item.name;
    text += kSeparator;
    text += item.designation;
    text += kSeparator;
    text += item.material;
    text += kSeparator;
}

} // namespace

ProdAreaIndex::ProdAreaIndex(const QList<ProdItem> &items) : m_items(items)
{
    // Every realtime change reloads and indexes thousands of items: a handful of flat arrays, the positions
    // grouped by project with a counting pass, nothing allocated per item.
    const qsizetype count = m_items.size();
    // For items of projects 7, 9, 7 the counts make m_runStart 0, 2, 1 and the sums 0, 2, 3.
    // Placing the positions gives m_byProject 0, 2, 1 and leaves the starts at 2, 3, 3, which the
    // shift turns back into 0, 2, 3.
    m_runStart.append(0);
    qint64 lastProject = 0;
    qint32 lastSlot = -1;
    // Remembers the last project, so a stretch of items from one project costs a single hash
    // lookup.
    const auto slotOf = [&](qint64 projectId) {
        if (lastSlot < 0 || projectId != lastProject) {
            lastProject = projectId;
            const auto found = m_slotOf.constFind(projectId);
            lastSlot = found == m_slotOf.cend() ? -1 : *found;
        }
        return lastSlot;
    };
    // First pass: each project's item count (kept one entry ahead in m_runStart).
    for (const ProdItem &item : items) {
        qint32 slot = slotOf(item.projectId);
        if (slot < 0) {
            slot = qint32(m_runStart.size() - 1);
            m_slotOf.insert(item.projectId, slot);
            m_runStart.append(0);
            lastSlot = slot;
        }
        ++m_runStart[slot + 1];
    }
    for (qsizetype s = 1; s < m_runStart.size(); ++s)
        m_runStart[s] += m_runStart[s - 1];
    // Second pass: the positions into their runs, in load order; m_runStart[s] walks each run and ends at the
    // next run's start, so the starts are shifted back afterwards.
    m_byProject.resize(count);
    m_flags.resize(count);
    lastSlot = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const ProdItem &item = items[i];
        m_byProject[m_runStart[slotOf(item.projectId)]++] = qint32(i);
        // An unknown sub-area has index -1, whose masked value is every bit of the mask: 3 with
        // two bits, which equals none of the positions 0 to 2.
        m_flags[i] =
            quint8(kSubareas.indexOf(prodCutSubarea(item)) & kSubareaMask) | (prodHasMech(item) ? kMech : 0);
    }
    // Runs from the end down so that each start is read before it is overwritten.
    for (qsizetype s = m_runStart.size() - 1; s > 0; --s)
        m_runStart[s] = m_runStart[s - 1];
    m_runStart[0] = 0;
}

void ProdAreaIndex::indexSearchText() const
{
    // One text sized once, each field lowered straight into it.
    // Read through a const list: a writable access would copy every item of the shared list.
    const QList<ProdItem> &items = m_items;
    qsizetype length = 0;
    for (const ProdItem &item : items)
        length += item.name.size() + item.designation.size() + item.material.size() + kSeparators;
    // Sized by the fields' lengths before lowering, so the fast path holds only while lowering
    // keeps each length: "Ab", "1" and an empty material take 3 + 3 = 6 characters.
    m_searchText = QString(length, Qt::Uninitialized);
    m_searchStart.resize(items.size() + 1);
    QChar *out = m_searchText.data();
    qsizetype at = 0;
    bool plain = true;
    for (qsizetype i = 0; i < items.size() && plain; ++i) {
        const ProdItem &item = items[i];
        m_searchStart[i] = qint32(at);
        for (const QString *field : {&item.name, &item.designation, &item.material}) {
            if (!lowerLatinCyrillic(*field, out + at)) {
                const QString lowered = field->toLower();
                // A longer text would run past its place in the buffer, so the fast path stops
                // before copying it.
                plain = lowered.size() == field->size();
                if (!plain)
                    break;
                std::copy(lowered.cbegin(), lowered.cend(), out + at);
            }
            at += field->size();
            out[at++] = kSeparator;
        }
    }
    // One entry more than there are items, so the last item's end is read like the others'.
    m_searchStart[items.size()] = qint32(at);
    if (plain)
        return;
    // A letter whose lower case is longer (a dotted capital I) shifts every later start: lower item by item.
    m_searchText.clear();
    // The starts are taken again from the text as it grows, and the fields keep the same order and
    // separators.
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString one;
        appendSearchText(one, items[i]);
        m_searchStart[i] = qint32(m_searchText.size());
        m_searchText += one.toLower();
    }
    m_searchStart.last() = qint32(m_searchText.size());
}

void ProdAreaIndex::positionsOf(const ProdTask &task, QList<qsizetype> &positions) const
{
    positions.clear();
    // A task whose project did not read owns no items: the items whose project did not read either belong to
    // other tasks, not to this one.
    if (!idRead(task.projectId))
        return;
    const qint32 slot = m_slotOf.value(task.projectId, -1);
    if (slot < 0)
        return;
    // Only a cutting task with a sub-area other than main is narrowed; other tasks get their
    // project's whole run, in load order.
    const bool narrowed = task.area == "cut"_L1 && task.subarea != "main"_L1;
    const qsizetype wanted = narrowed ? kSubareas.indexOf(task.subarea) : -1;
    if (narrowed && wanted < 0)
        return;
    const qint32 begin = m_runStart[slot];
    const qint32 end = m_runStart[slot + 1];
    positions.reserve(end - begin);
    for (qint32 k = begin; k < end; ++k) {
        const qint32 i = m_byProject[k];
        if (!narrowed || (m_flags[i] & kSubareaMask) == wanted)
            positions << i;
    }
}

bool ProdAreaIndex::itemMatches(qsizetype at, const QString &lowered) const
{
    // After the first call this list has at least one entry even with no items, so the text is
    // built once.
    if (m_searchStart.isEmpty())
        indexSearchText();
    const qsizetype start = m_searchStart[at];
    const QStringView text = QStringView(m_searchText).sliced(start, m_searchStart[at + 1] - start);
    // The query must come in lower case already. pp has to equal it whole: 1 does not find 12.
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
    // The number must equal the query whole, so 12 does not find 123, while the title and the
    // project number match in part.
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
    QList<qsizetype> area;
    for (const ProdTask &task : tasks) {
        index.positionsOf(task, area);
        if (area.isEmpty())
            continue;
        // A task stays if any item of its area matches, even one at another stage, and then shows
        // all its items of this tab, not only the matching ones.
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
            // An item in supply counts for the supply stage and not its own: with prodCutFlow it
            // shows under cutbend.
            if (!tabs || (inSupply ? supplyKey == stageKey : stageOf(item, task) == stageKey)) {
                shown << i;
                allSupply = allSupply && inSupply;
            }
        }
        if (shown.isEmpty())
            continue;
        // allSupply looks at the shown items only, while anyInSupply covers the task's whole area.
        block.allSupply = allSupply;
        // With 5 of 8 items on this tab the block is partial and total stays 8.
        block.partial = tabs && shown.size() < area.size();
        block.closed =
            tabs && lastStage && !block.partial && task.komplState == "accepted"_L1 && !anyInSupply;
        if (task.area == "cut"_L1 && task.subarea == "main"_L1) {
            QList<qsizetype> common;
            QList<qsizetype> mech;
            common.reserve(shown.size());
            mech.reserve(shown.size());
            // Each item lands in just one group, and both keep the load order.
            for (qsizetype i : std::as_const(shown))
                (index.hasMech(i) ? mech : common) << i;
            if (!common.isEmpty())
                block.groups << ProdGroup{u"common"_s, u"ОБЩИЙ"_s, ProdItemView(all, std::move(common))};
            if (!mech.isEmpty())
                block.groups << ProdGroup{u"mech"_s, u"МЕХ"_s, ProdItemView(all, std::move(mech))};
            // Moving empties shown, so this comes after the split has read it.
            block.items = ProdItemView(all, std::move(shown));
        } else {
            block.items = ProdItemView(all, std::move(shown));
            block.groups << ProdGroup{u"all"_s, QString(), block.items};
        }
        blocks << block;
    }
    return blocks;
}

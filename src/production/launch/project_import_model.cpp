/*
 * Answers questions about the parsed items: which parts are cut, how many there are of a kind,
 * which stages occur, and how an item looks as JSON. The counts are worked out from the items on
 * each call, so they follow later changes to the list.
 */
#include "production/launch/project_import_model.h"

#include <QJsonValue>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// stagesFound returns known words in this order. It compares them with upper-cased text, so
// entries here must be in upper case.
const QStringList kKnownStages = {
    u"ЛАЗЕР"_s,  u"ПЛАЗМА"_s,  u"ГДРБРЗВ"_s, u"ГИБКА"_s,   u"ПИЛА"_s,    u"МЕХОБР"_s,
    u"СВАРКА"_s, u"СЛЕСОБР"_s, u"СБОРКА"_s,  u"ЗАКАЛКА"_s, u"КУПИТЬ"_s,  u"МЕТИЗЫ"_s,
    u"ПОДШИП"_s, u"ПНВМТКА"_s, u"ШПОНКА"_s,  u"РЕД+ДВГ"_s, u"ЭЛЕКТРК"_s, u"САНТЕХН"_s,
};

int countKind(const QList<ProdParsedItem> &items, const QString &kind)
{
    return int(
        std::count_if(items.cbegin(), items.cend(), [&](const auto &item) { return item.kind == kind; }));
}

} // namespace

bool prodIsCutStage(const QString &stage)
{
    static const QStringList cut = {u"ЛАЗЕР"_s, u"ПЛАЗМА"_s, u"ГДРБРЗВ"_s, u"ГИБКА"_s};
    return cut.contains(stage.trimmed().toUpper());
}

bool ProdParsedItem::isCut() const
{
    // Nodes and bought items are not cut whatever their stages say, and a part without stages is
    // not either.
    return kind == "part"_L1 && std::any_of(stages.cbegin(), stages.cend(), prodIsCutStage);
}

Api::JsonBody ProdParsedItem::toJson() const
{
    Api::JsonBody body;
    // The stages go out as one string, such as "ЛАЗЕР;ГИБКА". The up link is a position in the
    // project's item list, so it has meaning only beside the items in their order.
    body.add(u"pp"_s, pp)
        .add(u"kind"_s, kind)
        .add(u"name"_s, name)
        .add(u"designation"_s, designation)
        .add(u"qty"_s, qty)
        .add(u"unit"_s, unit)
        .add(u"material"_s, material)
        .add(u"thickness"_s, thickness)
        .add(u"mass"_s, mass)
        .add(u"massSum"_s, massSum)
        .add(u"priority"_s, priority)
        .add(u"stages"_s, stages.join(u';'))
        .add(u"up"_s, up)
        .add(u"parentIx"_s, parentIx)
        .add(u"colorRank"_s, colorRank)
        .add(u"blankArea"_s, blankArea);
    return body;
}

int ProdParsedProject::nodeCount() const
{
    return countKind(items, u"node"_s);
}

int ProdParsedProject::partCount() const
{
    return countKind(items, u"part"_s);
}

int ProdParsedProject::buyCount() const
{
    return countKind(items, u"buy"_s);
}

int ProdParsedProject::cutCount() const
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const auto &item) { return item.isCut(); }));
}

QStringList ProdParsedProject::stagesFound() const
{
    QSet<QString> used;
    for (const auto &item : items) {
        for (const auto &stage : item.stages) {
            const auto word = stage.trimmed().toUpper();
            if (!word.isEmpty())
                used.insert(word);
        }
    }
    QStringList found;
    for (const auto &known : kKnownStages) {
        // remove returns true if the word was there, so it tests and takes out in one step and
        // leaves just the unknown words for the rest.
        if (used.remove(known))
            found.append(known);
    }
    // A QSet has no fixed order; sorting gives the same result on each run.
    QStringList rest(used.cbegin(), used.cend());
    std::sort(rest.begin(), rest.end());
    return found + rest;
}

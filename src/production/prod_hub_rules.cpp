/*
 * Turns a user's granted rights into what the production hub shows and adds up its counters.
 * Rights are derived first; the area table and the tile list are then both computed from them,
 * without shared state.
 */
#include "production/prod_hub_rules.h"

using namespace Qt::StringLiterals;

ProdHubRights ProdHubRights::derive(const RightFlags &granted, bool superAdmin)
{
    const bool super = superAdmin;
    return {.launch = granted.canManageProd || super,
            .report = granted.canProdReport || super,
            .cut = granted.canProdCut || super,
            .mech = granted.canProdMech || super,
            .weld = granted.canProdWeld || super,
            .assembly = granted.canProdAsm || super,
            .asup = granted.canProdAsup || super,
            .edit = granted.canProdEdit || super};
}

// All three areas are returned whatever the rights; a missing right only clears the visible flag.
// The entries are filled by position, so they depend on the field order of ProdAreaDef: swapping
// the neighbouring flags there would still compile.
QList<ProdAreaDef> prodAreaDefs(const ProdHubRights &rights)
{
    return {
        {ProdIcon::Highlight,
         u"Участок термической обработки"_s,
         u"Лазер, плазма, гидроабразив"_s,
         {u"ЛАЗЕР"_s, u"ПЛАЗМА"_s, u"ГДРБРЗВ"_s, u"ГИБКА"_s},
         true,
         false,
         rights.cut,
         u"cut"_s,
         prodCutFlow()},
        {ProdIcon::Gear,
         u"Участок мехобработки"_s,
         u"Токарные и фрезерные работы"_s,
         {u"МЕХОБР"_s, u"ЗАКАЛКА"_s},
         false,
         true,
         rights.mech,
         u"mech"_s,
         {}},
        {ProdIcon::Flame,
         u"Сварочный участок"_s,
         u"Сварка, слесарная обработка, резка пилой"_s,
         {u"СВАРКА"_s, u"ПИЛА"_s, u"СЛЕСОБР"_s},
         false,
         true,
         rights.weld,
         u"weld"_s,
         {}},
    };
}

QList<ProdHubTile> prodHubTiles(const ProdHubRights &rights)
{
    QList<ProdHubTile> tiles;
    // The array order is the tile order. The edit right has no tile of its own.
    const std::pair<bool, ProdHubTile> order[] = {
        {rights.launch, ProdHubTile::Launch}, {rights.report, ProdHubTile::Report},
        {rights.cut, ProdHubTile::Cut},       {rights.mech, ProdHubTile::Mech},
        {rights.weld, ProdHubTile::Weld},     {rights.assembly, ProdHubTile::Assembly},
        {rights.asup, ProdHubTile::Asup}};
    for (const auto &[shown, tile] : order)
        if (shown)
            tiles << tile;
    return tiles;
}

qint64 prodHubCount(const QMap<QString, qint64> &waiting, const QStringList &stages)
{
    qint64 sum = 0;
    // Keys must be upper-case to be found. With ЛАЗЕР 3 and ГИБКА 2 waiting, the stages ЛАЗЕР,
    // ПЛАЗМА, ГИБКА give 3 + 0 + 2 = 5.
    for (const QString &stage : stages)
        sum += waiting.value(stage.toUpper(), 0);
    return sum;
}

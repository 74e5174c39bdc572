#pragma once

#include "core/records/right_keys.h"
#include "production/prod_area_blocks.h"
#include "production/prod_icons.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What the production hub offers a user and what it counts: pure tables, no widgets.

// The rights the hub works with, each one the session right or a super administrator's.
struct ProdHubRights
{
    bool launch = false; // project launch; also the launch screen's launch right
    bool report = false;
    bool cut = false;
    bool mech = false;
    bool weld = false;
    bool assembly = false;
    bool asup = false;
    bool edit = false; // handed to the area screens and the launch screen

    static ProdHubRights derive(const RightFlags &granted, bool superAdmin);
};

// One shop area as the hub shows it and opens it.
struct ProdAreaDef
{
    ProdIcon icon = ProdIcon::Flame;
    QString title; // the tile's title and the area screen's
    QString subtitle;
    QStringList stages;
    bool showDxf = false;
    bool showPdf = false;
    bool visible = false;
    QString area;
    QList<ProdStage> flow;
};

// Cutting, machining and welding, in tile order, with their visibility from the rights.
QList<ProdAreaDef> prodAreaDefs(const ProdHubRights &rights);

enum class ProdHubTile { Launch, Report, Cut, Mech, Weld, Assembly, Asup };

// The tiles the rights show, in the hub's order.
QList<ProdHubTile> prodHubTiles(const ProdHubRights &rights);

// The parts waiting at the given stage words: each word's count is looked up upper-cased; a word without an
// entry counts 0.
qint64 prodHubCount(const QMap<QString, qint64> &waiting, const QStringList &stages);

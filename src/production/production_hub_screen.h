#pragma once

#include "core/net/load_generation.h"
#include "core/ui/hub_page.h"
#include "production/prod_hub_rules.h"

#include <QHash>
#include <QMap>

#include <QCoro/QCoroTask>

class DelayedReload;
class QLabel;

// The entry of the production floor: one tile per part of production the user may enter, the parts waiting in
// each shop area counted from one server summary, refreshed on every production change and on coming back
// from any screen it opened.
class ProductionHubScreen : public HubPage
{
    Q_OBJECT

public:
    ProductionHubScreen(const QString &email, const RightFlags &granted, bool superAdmin,
                        QWidget *parent = nullptr);

    QCoro::Task<> load();

    const ProdHubRights &rights() const { return m_rights; }
    const QMap<QString, qint64> &waiting() const { return m_waiting; }
    qint64 projects() const { return m_projects; }
    HubTile *tile(ProdHubTile kind) const { return m_tiles.value(kind); }

private:
    void addTileOf(ProdHubTile kind);
    // Pushes a screen, waits until it is closed, and reloads the counts.
    QCoro::Task<> openAndReload(QWidget *screen);
    void openCutHub();
    void showCounts();
    ProdAreaDef areaDef(const QString &area) const;

    const QString m_email;
    const ProdHubRights m_rights;
    QMap<QString, qint64> m_waiting;
    qint64 m_projects = 0;
    QHash<ProdHubTile, HubTile *> m_tiles;
    QLabel *m_projectsLine = nullptr; // "В работе проектов: …", hidden while no project is in work
    LoadGeneration m_loads;
    DelayedReload *m_reload = nullptr;
};

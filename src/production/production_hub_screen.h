#pragma once

#include "core/net/load_generation.h"
#include "core/records/prod_api.h"
#include "core/ui/hub_page.h"
#include "core/ui/read_state.h"
#include "production/prod_hub_rules.h"

#include <QHash>
#include <QMap>

#include <QCoro/QCoroTask>

class DelayedReload;
class QLabel;
class ReadFailedLine;

// The entry of the production floor: one tile per part of production the user may enter, the parts waiting in
// each shop area counted from one server summary (none while it has not read), refreshed on every production
// change and on coming back from any screen it opened.
class ProductionHubScreen : public HubPage
{
    Q_OBJECT

public:
    ProductionHubScreen(const QString &email, const RightFlags &granted, bool superAdmin,
                        QWidget *parent = nullptr);

    QCoro::Task<> load();

    const ProdHubRights &rights() const { return m_rights; }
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
    ReadState<ProdSummary> m_summary;
    QHash<ProdHubTile, HubTile *> m_tiles;
    QLabel *m_projectsLine = nullptr; // "В работе проектов: …", hidden while no project is in work
    ReadFailedLine *m_failedLine = nullptr; // the summary could not be read before any was shown
    LoadGeneration m_loads;
    DelayedReload *m_reload = nullptr;
};

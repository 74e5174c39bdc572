/*
 * Turns the user's rights into the hub's tiles and keeps their counters fed from a server summary.
 * The rights are derived once, so the set of tiles is fixed at construction; later only the
 * counters, the projects line and the failure line change. A tap builds the target screen and
 * hands it to openAndReload(), which waits for it to close and then calls load(). load() also runs
 * at construction, on retry and through m_reload, and its outcome reaches the widgets by way of
 * showCounts().
 */
#include "production/production_hub_screen.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/prod_api.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/theme.h"
#include "cutting/cut_calc_screen.h"
#include "production/assembly_area_screen.h"
#include "production/prod_area_screen.h"
#include "production/prod_cut_hub_screen.h"
#include "production/prod_hub_tile_look.h"
#include "production/prod_report_screen.h"
#include "production/prod_soon_screen.h"
#include "production/project_launch_screen.h"

#include <QLabel>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
const auto kWaitingCaption = u"деталей ждёт"_s;
} // namespace

// The tiles must be in m_tiles before showCounts() runs, because it looks them up there. Calling
// it ahead of the first load() puts the hub into its "nothing known yet" state: no projects line
// and every area counter at -1.
ProductionHubScreen::ProductionHubScreen(const QString &email, const RightFlags &granted, bool superAdmin,
                                         QWidget *parent)
    : HubPage(u"Производство"_s, parent), m_email(email), m_rights(ProdHubRights::derive(granted, superAdmin))
{
    m_projectsLine = styledLabel(QString(), Theme::kTextSecondary, 14, false, this, u"projectsLine"_s);
    m_projectsLine->hide();
    addLead(m_projectsLine);
    m_failedLine = new ReadFailedLine(this);
    connect(m_failedLine, &ReadFailedLine::retryRequested, this, [this] { load(); });
    addLead(m_failedLine);
    for (ProdHubTile kind : prodHubTiles(m_rights))
        addTileOf(kind);
    showCounts();

    m_reload = new DelayedReload(this, [this] { return load(); });
    m_reload->watch(Realtime::prodRev);
    load();
}

// Looks the area up among the definitions these rights give. An area the rights leave out yields a
// default-constructed definition rather than an error, so callers should ask only for areas whose
// tile the user has.
ProdAreaDef ProductionHubScreen::areaDef(const QString &area) const
{
    for (const ProdAreaDef &def : prodAreaDefs(m_rights))
        if (def.area == area)
            return def;
    return {};
}

void ProductionHubScreen::addTileOf(ProdHubTile kind)
{
    // Hands the tile back so that a case can adjust it further, as Launch does with its accent.
    const auto add = [this, kind](ProdIcon icon, const QString &title, const QString &subtitle,
                                  const QString &name, std::function<void()> onTap) {
        auto *tile = new HubTile(kProdTileLook, prodTileIcon(icon), title, subtitle, std::move(onTap), this);
        tile->setObjectName(name);
        m_tiles.insert(kind, tile);
        addTile(tile);
        return tile;
    };
    // Capturing by reference works only because this helper is called before addTileOf() returns.
    // The tap handlers outlive the call, so they capture `this` alone.
    const auto addArea = [&](const QString &area, const QString &name, std::function<void()> onTap) {
        const ProdAreaDef def = areaDef(area);
        add(def.icon, def.title, def.subtitle, name, std::move(onTap));
    };
    switch (kind) {
    case ProdHubTile::Launch:
        add(ProdIcon::Rocket, u"Запуск проекта"_s, u"Загрузка папки проекта в производство"_s, u"launch"_s,
            [this] {
                openAndReload(new ProjectLaunchScreen(
                    m_email, {.canLaunch = m_rights.launch, .canEdit = m_rights.edit}));
            })
            ->setAccented(true);
        break;
    case ProdHubTile::Report:
        add(ProdIcon::Checklist, u"Отчёт производства"_s, u"Проекты в работе и их узлы"_s, u"report"_s,
            [this] { openAndReload(new ProdReportScreen); });
        break;
    case ProdHubTile::Cut:
        addArea(u"cut"_s, u"cut"_s, [this] { openCutHub(); });
        break;
    case ProdHubTile::Mech:
        addArea(u"mech"_s, u"mech"_s, [this] {
            openAndReload(ProdAreaScreen::ofArea(areaDef(u"mech"_s), {}, m_email, m_rights.edit));
        });
        break;
    case ProdHubTile::Weld:
        addArea(u"weld"_s, u"weld"_s, [this] {
            openAndReload(ProdAreaScreen::ofArea(areaDef(u"weld"_s), {}, m_email, m_rights.edit));
        });
        break;
    case ProdHubTile::Assembly:
        add(ProdIcon::Wrench, u"Сборочный участок"_s, u"Узлы и слесарная обработка"_s, u"asm"_s,
            [this] { openAndReload(new AssemblyAreaScreen(m_email)); });
        break;
    case ProdHubTile::Asup:
        add(ProdIcon::Bolt, u"АСУП"_s, u"Электромонтажные работы"_s, u"asup"_s,
            [this] { openAndReload(new ProdSoonScreen(u"АСУП"_s)); });
        break;
    }
}

// The factories go to another screen, so they carry copies of the definition, email and right
// instead of pointing back at the hub. The count is a snapshot taken at the tap, with -1 standing
// for a summary that has not been read, as on the tiles.
void ProductionHubScreen::openCutHub()
{
    const ProdAreaDef def = areaDef(u"cut"_s);
    const QString email = m_email;
    const bool edit = m_rights.edit;
    openAndReload(new ProdCutHubScreen(
        [def, email, edit] { return ProdAreaScreen::ofArea(def, u"Задания на резку"_s, email, edit); },
        [] { return new CutCalcScreen; },
        m_summary.hasValue() ? prodHubCount(m_summary->stages, def.stages) : -1));
}

// Takes charge of a screen that has no parent yet: with no navigator to receive it, it has to be
// deleted here or it would leak. The hub itself may be destroyed while the pushed screen is open,
// hence the guard before reloading.
QCoro::Task<> ProductionHubScreen::openAndReload(QWidget *screen)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        delete screen;
        co_return;
    }
    QPointer self(this);
    co_await navigator->pushForResult(screen);
    if (!self)
        co_return;
    co_await load();
}

QCoro::Task<> ProductionHubScreen::load()
{
    QPointer self(this);
    // Loads can overlap, for instance a retry during a realtime reload. Each takes a ticket and
    // only the latest may write: if loads 1 and 2 are both out and 1 answers last, its older
    // figures are dropped.
    const auto ticket = m_loads.take();
    const Api::Result<ProdSummary> summary = co_await ApiClient::prodSummary();
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // A failed summary keeps what the last good one said: coming back from an area during a short outage
    // would otherwise read "пусто" on every tile. Before any success no tile counts anything.
    if (m_summary.take(summary) == ReadStatus::Stage::FailedRefresh)
        showRefreshFailed(this, m_summary.failure().kind);
    showCounts();
}

// Redraws everything that depends on the summary from m_summary alone, so it can be called at any
// stage. Without a value the project count falls to 0, which hides the line instead of claiming
// that none are in work.
void ProductionHubScreen::showCounts()
{
    const bool known = m_summary.hasValue();
    const qint64 projects = known ? m_summary->projects : 0;
    m_projectsLine->setText(u"В работе проектов: "_s + QString::number(projects));
    // The line's box goes with it, so the tiles move up when no project is in work.
    m_projectsLine->parentWidget()->setVisible(projects > 0);
    m_projectsLine->setVisible(projects > 0);
    if (m_summary.stage() == ReadStatus::Stage::FailedFirst)
        m_failedLine->say(m_summary.failure().words);
    else
        m_failedLine->hide();
    // isHidden() reads the line's own flag. isVisible() would also be false while the box or the
    // whole hub is not shown, and the box would then never be brought back.
    m_failedLine->parentWidget()->setVisible(!m_failedLine->isHidden());
    for (const ProdAreaDef &def : prodAreaDefs(m_rights)) {
        // Whatever is neither "cut" nor "mech" lands on Weld, so a further area in prodAreaDefs()
        // needs its own branch here or it would overwrite the welding counter.
        const ProdHubTile kind = def.area == u"cut"    ? ProdHubTile::Cut
                                 : def.area == u"mech" ? ProdHubTile::Mech
                                                       : ProdHubTile::Weld;
        if (HubTile *tile = m_tiles.value(kind))
            tile->setCounter(known ? int(prodHubCount(m_summary->stages, def.stages)) : -1, kWaitingCaption);
    }
}

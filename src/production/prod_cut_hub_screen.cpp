/*
 * Fills a hub page with two tiles, each of which calls its screen factory on a tap and passes the
 * new widget to open().
 */
#include "production/prod_cut_hub_screen.h"

#include "core/ui/hub_tile.h"
#include "production/prod_hub_tile_look.h"
#include "production/prod_icons.h"

using namespace Qt::StringLiterals;

ProdCutHubScreen::ProdCutHubScreen(ScreenFactory cutTasks, ScreenFactory calculation, qint64 waiting,
                                   QWidget *parent)
    : HubPage(u"Участок термической обработки"_s, parent)
{
    // The factory is captured by value, since the tap comes after the constructor's parameters are
    // gone.
    auto *tasks = new HubTile(
        kProdTileLook, prodTileIcon(ProdIcon::Highlight), u"Задания на резку"_s,
        u"Детали, чертежи DXF, этапы резки"_s, [this, cutTasks] { open(cutTasks()); }, this);
    tasks->setObjectName(u"cutTasks"_s);
    // The counter is set once and keeps this value as long as the tile lives.
    tasks->setCounter(int(waiting), u"деталей ждёт"_s);
    addTile(tasks);
    auto *calc = new HubTile(
        kProdTileLook, prodTileIcon(ProdIcon::Calculator), u"Расчёты"_s,
        u"Металл на заказ, раскладки, машинное время"_s, [this, calculation] { open(calculation()); }, this);
    calc->setObjectName(u"calculations"_s);
    addTile(calc);
}

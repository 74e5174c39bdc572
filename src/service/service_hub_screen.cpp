#include "service/service_hub_screen.h"

#include "service/service_clients_screen.h"
#include "shared/hub_tiles.h"

using namespace Qt::StringLiterals;

ServiceHubScreen::ServiceHubScreen(const QString &email, QWidget *parent)
    : HubPage(u"Сервисный отдел"_s, parent)
{
    // Always shown: the control panel opens this hub only to those who may see the service department.
    addTile(newHubTile(
        HomeIcon::Office, u"Клиенты"_s, u"Досье и установленное оборудование"_s,
        [this, email] { open(new ServiceClientsScreen(email)); }, this));
}

#include "service/service_hub_screen.h"

#include "service/service_clients_screen.h"

using namespace Qt::StringLiterals;

ServiceHubScreen::ServiceHubScreen(const QString &email, QWidget *parent)
    : HubScreen(u"Сервисный отдел"_s, parent)
{
    // Always shown: the control panel opens this hub only to those who may see the service department.
    addTile(HomeIcon::Office, u"Клиенты"_s, u"Досье и установленное оборудование"_s,
            [=] { return new ServiceClientsScreen(email); });
    finish();
}

#pragma once

#include <QJsonObject>
#include <QList>

class LocalServer;

// Each area of the demo adds its routes and data here; main() installs them all.
namespace Demo {

void installControl(LocalServer &server);
void installLogin(LocalServer &server);
void installHome(LocalServer &server);
void installTasks(LocalServer &server);
void installDxf(LocalServer &server);
void installSupply(LocalServer &server);

// The desk's supply tasks as they stand now (empty before installTasks).
QList<QJsonObject> deskTasks();

inline void installAll(LocalServer &server)
{
    installControl(server);
    installLogin(server);
    installHome(server);
    installTasks(server);
    installDxf(server);
    installSupply(server);
}

} // namespace Demo

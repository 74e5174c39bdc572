#pragma once

#include <QString>

class LocalServer;

// Each area of the demo adds its routes and data here; main() installs them all.
namespace Demo {

void installControl(LocalServer &server);
void installLogin(LocalServer &server);
void installHome(LocalServer &server);
void installTasks(LocalServer &server);
void installDxf(LocalServer &server);
void installHr(LocalServer &server);

// What the demo login of that e-mail may do (false for a stranger).
bool hasRight(const QString &email, const QString &right);
bool isSuperAdmin(const QString &email);

inline void installAll(LocalServer &server)
{
    installControl(server);
    installLogin(server);
    installHome(server);
    installTasks(server);
    installDxf(server);
    installHr(server);
}

} // namespace Demo

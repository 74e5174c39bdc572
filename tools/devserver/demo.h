#pragma once

class LocalServer;

// Each area of the demo adds its routes and data here; main() installs them all.
namespace Demo {

void installControl(LocalServer &server);
void installLogin(LocalServer &server);
void installHome(LocalServer &server);
void installTasks(LocalServer &server);
void installDxf(LocalServer &server);
void installService(LocalServer &server);

inline void installAll(LocalServer &server)
{
    installControl(server);
    installLogin(server);
    installHome(server);
    installTasks(server);
    installDxf(server);
    installService(server);
}

} // namespace Demo

#pragma once

class LocalServer;
class QString;

// Each area of the demo adds its routes and data here; main() installs them all.
namespace Demo {

void installControl(LocalServer &server);
void installLogin(LocalServer &server);
void installHome(LocalServer &server);
void installTasks(LocalServer &server);
void installDxf(LocalServer &server);
void installMessenger(LocalServer &server);
// Marks every chat of that user as seen (the hand control /dev/read).
void readAllChats(const QString &email);

inline void installAll(LocalServer &server)
{
    installControl(server);
    installLogin(server);
    installHome(server);
    installTasks(server);
    installDxf(server);
    installMessenger(server);
}

} // namespace Demo

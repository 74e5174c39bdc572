#pragma once

class LocalServer;

// The files and the discussions of the payments grid's tasks (installed with the grid's lists).
namespace Demo {
void installSupplyDocs(LocalServer &server);
}

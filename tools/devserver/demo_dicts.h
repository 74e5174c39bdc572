#pragma once

#include <QString>

class LocalServer;

namespace Demo {

// Dictionaries, the employees that tasks can be assigned to, the procurement option lists and the project
// numbers.
void installDicts(LocalServer &server);

// The demo display name of a login e-mail ("" for a stranger).
QString employeeName(const QString &email);

} // namespace Demo

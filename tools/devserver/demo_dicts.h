#pragma once

#include <QString>
#include <QStringList>

class LocalServer;

namespace Demo {

// Dictionaries, the employees that tasks can be assigned to, the procurement option lists and the project
// numbers.
void installDicts(LocalServer &server);

// The demo display name of a login e-mail ("" for a stranger).
QString employeeName(const QString &email);
// Every demo employee's e-mail, in the list's order.
QStringList employeeEmails();

} // namespace Demo

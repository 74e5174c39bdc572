#pragma once

#include "demo_dict_store.h"

#include <QString>
#include <QStringList>

class LocalServer;

namespace Demo {

// Dictionaries, the employees that tasks can be assigned to, the procurement option lists and the project
// numbers, with their editing routes; tasks reaches the demo tasks that name suppliers and projects.
void installDicts(LocalServer &server, TaskRename tasks);
// The store installDicts made, for areas whose records are also project entries (null before it).
std::shared_ptr<DictStore> dictStore();

// The server's Russian name of a project subtype.
QString typeLabelOf(const QString &subtype);

// The demo display name of a login e-mail ("" for a stranger).
QString employeeName(const QString &email);
// Every demo employee's e-mail, in the list's order.
QStringList employeeEmails();

} // namespace Demo

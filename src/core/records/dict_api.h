#pragma once

#include "core/records/dict_records.h"
#include "core/records/list_read.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// Reads of the general reference data. Each asks the server anew and gives an empty result on any failure;
// nothing is reported to the user.
namespace ApiClient {

// GET /dict/<kind>: the entries of one dictionary ("supplier", "payer", "dolzhnost", ...).
QCoro::Task<QList<DictItem>> dictList(QString kind);
// The same read for an editor, which must tell an empty dictionary from a failed read.
QCoro::Task<ListRead<DictItem>> readDictList(QString kind);

// GET /supply/users: the users a task can be assigned to.
QCoro::Task<QList<Employee>> fetchEmployees();

// GET /supply/dicts: the procurement option lists; employee names and currencies stay empty.
QCoro::Task<SearchDicts> fetchDicts();

// The procurement option lists together with the employee names and the currencies.
QCoro::Task<SearchDicts> fetchSearchDicts();

// GET /proekt/list: the project numbers.
QCoro::Task<QList<ProektItem>> proektList();
// The same read for the project-number editor, which tells an empty list from a failed read.
QCoro::Task<ListRead<ProektItem>> readProektList();

} // namespace ApiClient

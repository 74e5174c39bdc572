#pragma once

#include "core/net/result.h"
#include "core/records/dict_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// Reads of the general reference data. Each asks the server anew; a failed read is the failure, and the
// screens that only offer the data as choices take it as no choices.
namespace ApiClient {

// GET /dict/<kind>: the entries of one dictionary ("supplier", "payer", "dolzhnost", ...).
QCoro::Task<Api::Result<QList<DictItem>>> dictList(QString kind);

// GET /supply/users: the users a task can be assigned to.
QCoro::Task<Api::Result<QList<Employee>>> fetchEmployees();

// GET /supply/dicts: the procurement option lists; employee names and currencies stay empty.
QCoro::Task<Api::Result<SearchDicts>> fetchDicts();

// The procurement option lists together with the employee names and the currencies. The lists are only
// suggestions, so a list whose read failed is offered empty and the currencies are there all the same.
QCoro::Task<SearchDicts> fetchSearchDicts();

// GET /proekt/list: the project numbers.
QCoro::Task<Api::Result<QList<ProektItem>>> proektList();

} // namespace ApiClient

#pragma once

#include "core/records/list_read.h"
#include "finance/cost_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// Project costing on the server. No operation raises to its caller or retries.
namespace ApiClient {

// GET /cost/projects (120 s).
QCoro::Task<ListRead<CostProject>> costProjects();
// GET /cost/project/<id> (60 s): nothing when it fails, is refused or is malformed.
QCoro::Task<std::optional<CostDetails>> costProjectDetails(qint64 projectId);
// POST /cost/item/<itemId>/mass {kg, actorEmail} (20 s): true when the body's `ok` is true, whatever the
// status.
QCoro::Task<bool> costSetMass(qint64 itemId, QString actorEmail, double kg);

} // namespace ApiClient

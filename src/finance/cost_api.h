#pragma once

#include "finance/cost_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The cost list: an empty list on any failure, and whether it failed, so that an outage is never
// shown as a server without projects.
struct CostProjectsResult
{
    QList<CostProject> projects;
    bool failed = false;
};

// Project costing on the server. No operation raises to its caller or retries.
namespace ApiClient {

// GET /cost/projects (120 s).
QCoro::Task<CostProjectsResult> costProjects();
// GET /cost/project/<id> (60 s): nothing when it fails, is refused or is malformed.
QCoro::Task<std::optional<CostDetails>> costProjectDetails(qint64 projectId);
// POST /cost/item/<itemId>/mass {kg, actorEmail} (20 s): true when the body's `ok` is true, whatever the
// status.
QCoro::Task<bool> costSetMass(qint64 itemId, QString actorEmail, double kg);

} // namespace ApiClient

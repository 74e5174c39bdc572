#pragma once

#include "core/net/action.h"
#include "core/net/answer_reader.h"
#include "core/net/result.h"
#include "finance/cost_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// Project costing on the server. No operation raises to its caller or retries.
namespace ApiClient {

// The costing's lists (projects, prices and their history) want status 200 and may come without `ok`.
inline const Api::ReadRule &kCostListRule = Api::kStatus200;

// GET /cost/projects (120 s).
QCoro::Task<Api::Result<QList<CostProject>>> costProjects();
// GET /cost/project/<id> (60 s): status 200 and `ok` true.
QCoro::Task<Api::Result<CostDetails>> costProjectDetails(qint64 projectId);
// POST /cost/item/<itemId>/mass {kg, actorEmail} (20 s): saved when the body's `ok` is true, whatever the
// status.
QCoro::Task<Api::Result<>> costSetMass(Api::Flight &flight, qint64 itemId, QString actorEmail, double kg);
// The read that settles a mass sent without an answer: the project's details show the position with that
// mass.
Api::DoneLook massHeldLook(qint64 projectId, qint64 itemId, double kg);

} // namespace ApiClient

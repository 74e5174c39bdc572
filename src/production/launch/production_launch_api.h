#pragma once

#include "core/net/action.h"
#include "core/net/api_json.h"
#include "core/net/result.h"
#include "production/launch/project_import_model.h"
#include "production/launch/project_import_preview.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// One node of a project made by hand: its number, its name (empty until its table arrives) and the day its
// design documents are due.
struct NewProjectNode
{
    QString num;
    QString name;
    std::optional<QDate> dueDate;

    Api::JsonBody toJson() const;
};

// A project made or edited by hand, as the create and edit dialog answers it.
struct NewProjectForm
{
    QString num;
    QString machine;
    QString customer;
    QString city;
    std::optional<QDate> shipDate;
    QList<NewProjectNode> nodes;
};

// A project made by hand.
struct ProdCreated
{
    qint64 projectId = 0;
    qint64 taskNum = 0; // the assembly task the server opened
};

// A picked day as the server keeps it: local midnight in epoch milliseconds, 0 for none.
qint64 prodDayMillis(const std::optional<QDate> &day);

// The envelope of an imported table: what was read from the folder and the preview's deadlines, the
// readiness day taken out of them into its own key.
Api::JsonBody prodImportBody(const QString &actorEmail, const ProdParsedProject &project,
                             const ProjectImportDeadlines &deadlines);

// Launching projects. Each completes with its result and never throws; failures come back in ready words.
// Each is sent by the flight it is given.
namespace ApiClient {

QCoro::Task<Api::Result<ProdCreated>> prodCreate(Api::Flight &flight, QString actorEmail,
                                                 NewProjectForm form);
// The number cannot change: form.num is not sent.
QCoro::Task<Api::Result<>> prodUpdate(Api::Flight &flight, QString actorEmail, qint64 projectId,
                                      NewProjectForm form);
// The id of the project the import created.
QCoro::Task<Api::Result<qint64>> prodImport(Api::Flight &flight, Api::JsonBody body);
// Whether the server tied the file to a part of the project.
QCoro::Task<Api::Result<bool>> prodAttachDxf(Api::Flight &flight, QString actorEmail, qint64 projectId,
                                             QString designation, QString pp, QString fileName,
                                             QByteArray bytes);
// Closes an import; fails when the server did not confirm it (no answer, or ok other than true). An answer
// without ok counts as accepted.
QCoro::Task<Api::Result<>> prodFinish(Api::Flight &flight, qint64 projectId);

} // namespace ApiClient

#pragma once

#include "core/net/action_result.h"
#include "core/net/api_json.h"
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

struct ProdCreateResult
{
    QString error; // "" on success
    bool ok = false;
    qint64 projectId = 0;
    qint64 taskNum = 0; // the assembly task the server opened
};

struct ProdImportResult
{
    QString error;
    bool ok = false;
    qint64 projectId = 0; // the project the import created
};

struct ProdAttachResult
{
    bool matched = false; // the server tied the file to a part
    bool ok = false;
};

// A picked day as the server keeps it: local midnight in epoch milliseconds, 0 for none.
qint64 prodDayMillis(const std::optional<QDate> &day);

// The envelope of an imported table: what was read from the folder and the preview's deadlines, the
// readiness day taken out of them into its own key.
Api::JsonBody prodImportBody(const QString &actorEmail, const ProdParsedProject &project,
                             const ProjectImportDeadlines &deadlines);

// Launching projects. Each completes with its result and never throws; failures come back as ready texts.
namespace ApiClient {

QCoro::Task<ProdCreateResult> prodCreate(QString actorEmail, NewProjectForm form);
// The number cannot change: form.num is not sent.
QCoro::Task<ActionResult> prodUpdate(QString actorEmail, qint64 projectId, NewProjectForm form);
QCoro::Task<ProdImportResult> prodImport(Api::JsonBody body);
QCoro::Task<ProdAttachResult> prodAttachDxf(QString actorEmail, qint64 projectId, QString designation,
                                            QString pp, QString fileName, QByteArray bytes);
// Closes an import; false when the server did not confirm it (no answer, or ok other than true). An answer
// without ok counts as accepted.
QCoro::Task<bool> prodFinish(qint64 projectId);

} // namespace ApiClient

#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "core/records/prod_item.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// One project with its whole tree.
struct ProdTree
{
    QList<ProdItem> items;
    std::optional<ProdProject> project; // none when the answer names no project
};

// Work in progress over all projects.
struct ProdSummary
{
    qint64 projects = 0;
    QMap<QString, qint64> stages; // parts waiting per stage word, under the word as sent
};

// What linking production items to the supply task raised for them attached.
struct ProdLink
{
    qint64 files = 0;
    qint64 linked = 0;
};

namespace ApiClient {

// The download URL of a production file (a part's DXF or PDF drawing); no request is made.
QString prodFileUrl(qint64 id);

QCoro::Task<Api::Result<QList<ProdItem>>> prodAllNodes();
QCoro::Task<Api::Result<QList<ProdProject>>> prodProjects();
QCoro::Task<Api::Result<QList<ProdTask>>> prodTasks(QString area, QStringList stages, bool withNodes = false);
QCoro::Task<Api::Result<QList<ProdItem>>> prodAreaItems(QStringList stages, bool nodes);
// The production items a supply task raised from the floor concerns.
QCoro::Task<Api::Result<QList<ProdItem>>> prodSupplyTaskItems(qint64 supplyTaskId);
QCoro::Task<Api::Result<ProdTree>> prodProject(qint64 projectId);
QCoro::Task<Api::Result<QList<ProdTask>>> prodKomplTasks();
QCoro::Task<Api::Result<QList<ProdLogEntry>>> prodItemLog(qint64 itemId);
QCoro::Task<Api::Result<ProdSummary>> prodSummary();
QCoro::Task<Api::Result<QList<ProdFileRef>>> prodProjectFiles(qint64 projectId);
// The file's bytes; any status but 200 refuses.
QCoro::Task<Api::Result<QByteArray>> prodDownloadFile(qint64 fileId);

// The records the production actions are kept under in the register of actions out.
QString prodTaskRecord(qint64 taskId);
QString prodProjectRecord(qint64 projectId);
QStringList prodItemRecords(const QList<qint64> &itemIds);

// Keys: {"prod.project-delete", prodProjectRecord}, {"prod.item-state", prodItemRecords},
// {"prod.items-stage", prodItemRecords}, {"prod.task-stage", prodTaskRecord},
// {"prod.items-kompl", prodItemRecords}, {"prod.task-kompl", prodTaskRecord},
// {"prod.supply-link", the supply task's record}.
QCoro::Task<Api::Result<>> prodDeleteProject(Api::Flight &flight, qint64 projectId, QString email);
QCoro::Task<Api::Result<>> prodSetItemState(Api::Flight &flight, qint64 itemId, QString state, QString email,
                                            QString area = {});
QCoro::Task<Api::Result<>> prodSetItemArea(Api::Flight &flight, qint64 itemId, QString area, bool done,
                                           QString email);
QCoro::Task<Api::Result<>> prodItemsStage(Api::Flight &flight, QList<qint64> itemIds, QString stage,
                                          QString email);
QCoro::Task<Api::Result<>> prodMoveTask(Api::Flight &flight, qint64 taskId, QString stage, QString email);
QCoro::Task<Api::Result<>> prodItemsKompl(Api::Flight &flight, qint64 taskId, QList<qint64> itemIds,
                                          QString email);
// action: "send" (an area hands the finished task over) or "accept" (kitting takes it).
QCoro::Task<Api::Result<>> prodTaskKompl(Api::Flight &flight, qint64 taskId, QString action, QString email);
QCoro::Task<Api::Result<ProdLink>> prodSupplyLink(Api::Flight &flight, qint64 taskId, QList<qint64> itemIds,
                                                  QString email);

// The checks of a production action whose answer never came.
// The project's tree read again: every listed item found there shows the change (and one at least is found).
Api::DoneLook prodItemsShow(qint64 projectId, QList<qint64> itemIds,
                            std::function<bool(const ProdItem &)> shows);
// Moved to the stage (or gone to supply, where a stage move sends it), handed to kitting (a delivery named),
// marked done or not in the area, or in that state.
Api::DoneLook prodItemsAtStage(qint64 projectId, QList<qint64> itemIds, QString stage);
Api::DoneLook prodItemsKomplSent(qint64 projectId, QList<qint64> itemIds);
Api::DoneLook prodItemsAreaDone(qint64 projectId, QList<qint64> itemIds, QString area, bool done);
Api::DoneLook prodItemsInState(qint64 projectId, QList<qint64> itemIds, QString state);
// The area's tasks at that stage read again: the task is among them.
Api::DoneLook prodTaskAtStage(qint64 taskId, QString area, QString stage);
// The kitting list read again: the task stands there in that kitting state ("sent" or "accepted").
Api::DoneLook prodTaskKomplState(qint64 taskId, QString komplState);
// The items of the supply task read again: every listed item is among them.
Api::DoneLook prodSupplyLinked(qint64 supplyTaskId, QList<qint64> itemIds);
// The projects read again: the project is no longer among them.
Api::DoneLook prodProjectGone(qint64 projectId);

} // namespace ApiClient

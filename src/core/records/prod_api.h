#pragma once

#include "core/net/action_result.h"
#include "core/records/list_read.h"
#include "core/records/prod_item.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

// One project with its whole tree.
struct ProdTree
{
    QList<ProdItem> items;
    std::optional<ProdProject> project;
    bool failed = false;
};

// Work in progress over all projects.
struct ProdSummary
{
    qint64 projects = 0;
    QMap<QString, qint64> stages; // parts waiting per stage word, under the word as sent
    bool failed = false;
};

// Linking production items to the supply task raised for them.
struct ProdLinkResult
{
    QString error; // "" when ok
    qint64 files = 0;
    qint64 linked = 0;
    bool ok = false;
};

namespace ApiClient {

// The download URL of a production file (a part's DXF or PDF drawing); no request is made.
QString prodFileUrl(qint64 id);

QCoro::Task<ListRead<ProdItem>> prodAllNodes();
QCoro::Task<ListRead<ProdProject>> prodProjects();
QCoro::Task<ListRead<ProdTask>> prodTasks(QString area, QStringList stages, bool withNodes = false);
QCoro::Task<ListRead<ProdItem>> prodAreaItems(QStringList stages, bool nodes);
// The production items a supply task raised from the floor concerns.
QCoro::Task<ListRead<ProdItem>> prodSupplyTaskItems(qint64 supplyTaskId);
QCoro::Task<ProdTree> prodProject(qint64 projectId);
QCoro::Task<ListRead<ProdTask>> prodKomplTasks();
QCoro::Task<ListRead<ProdLogEntry>> prodItemLog(qint64 itemId);
QCoro::Task<ProdSummary> prodSummary();
QCoro::Task<ListRead<ProdFileRef>> prodProjectFiles(qint64 projectId);
// The file's bytes; nothing for any status but 200 or any failure.
QCoro::Task<std::optional<QByteArray>> prodDownloadFile(qint64 fileId);

QCoro::Task<ActionResult> prodDeleteProject(qint64 projectId, QString email);
QCoro::Task<ActionResult> prodSetItemState(qint64 itemId, QString state, QString email, QString area = {});
QCoro::Task<ActionResult> prodSetItemArea(qint64 itemId, QString area, bool done, QString email);
QCoro::Task<ActionResult> prodItemsStage(QList<qint64> itemIds, QString stage, QString email);
QCoro::Task<ActionResult> prodMoveTask(qint64 taskId, QString stage, QString email);
QCoro::Task<ActionResult> prodItemsKompl(qint64 taskId, QList<qint64> itemIds, QString email);
// action: "send" (an area hands the finished task over) or "accept" (kitting takes it).
QCoro::Task<ActionResult> prodTaskKompl(qint64 taskId, QString action, QString email);
QCoro::Task<ProdLinkResult> prodSupplyLink(qint64 taskId, QList<qint64> itemIds, QString email);

} // namespace ApiClient

#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class JsonFields;

// One row of a production project's tree: a part, a node or a bought item, with its route and progress.
// Read-only: built once from an answer, never sent back.
struct ProdItem
{
    qint64 id = 0;
    qint64 projectId = 0;
    qint64 parentId = 0; // 0 for a top-level row
    QString pp;
    QString kind; // "part", "node" or "buy"; anything else is treated as a part
    QString name;
    QString designation;
    double qty = 0;
    QString unit;
    QString material;
    QString thickness;
    QString stages; // the route: stage words joined by ";"
    qint64 stageIx = 0;
    QString state;    // "wait" or "done"
    qint64 dxfId = 0; // the part's DXF drawing; 0 when it has none
    qint64 pdfId = 0;
    QString projectNum;
    qint64 partCount = 0;
    qint64 doneCount = 0;
    qint64 subCount = 0;
    qint64 subDone = 0;
    qint64 loadId = 0;
    QString delivery;  // "", "kompl" (handed to kitting) or "here" (kitting passed it on)
    QString doneAreas; // area keys joined by ";"
    qint64 supplyTaskId = 0;
    QString supplyState; // "", "sent", or anything else once the delivery was closed
    QString areaStage;   // the item's own stage in its area's flow; wins over the task's stage
    qint64 supplyNum = 0;
    QString blankArea;
    QString nodeNum;
    QString status;
    QString statusLabel;
    qint64 dueDate = 0;

    bool isDone() const { return state == QLatin1String("done"); }
    bool isNode() const { return kind == QLatin1String("node"); }
    bool inSupply() const { return supplyState == QLatin1String("sent"); }
    // The route's stages in order: pieces of `stages` that are not blank, kept untrimmed.
    QStringList stageList() const;

    static ProdItem fromJson(const QJsonObject &json);
    static ProdItem fromFields(const JsonFields &json);
};
// Only Qt's own value types and numbers: moved in memory as they are when a list grows.
Q_DECLARE_TYPEINFO(ProdItem, Q_RELOCATABLE_TYPE);

// A launched production project.
struct ProdProject
{
    qint64 id = 0;
    QString num;
    QString typeLabel;
    QString name;
    QString zayavka;
    QString customer;
    QString numLabel; // falls back to num when the server sends none
    qint64 parentProjectId = 0;
    qint64 nodeItemId = 0;
    QString machine;
    QString city;
    qint64 shipDate = 0;
    QString source; // "folder" or "manual"
    qint64 nodeCount = 0;
    qint64 partCount = 0;
    qint64 cutCount = 0;
    qint64 dxfCount = 0;
    qint64 createdAt = 0;

    bool isManual() const { return source == QLatin1String("manual"); }

    static ProdProject fromJson(const QJsonObject &json);
    static ProdProject fromFields(const JsonFields &json);
};

// The work of one project in one shop area.
struct ProdTask
{
    qint64 id = 0;
    qint64 quilmoNum = 0;
    qint64 projectId = 0;
    QString area;
    QString subarea;
    QString title;
    QString stage;
    qint64 createdAt = 0;
    QString projectName;
    QString projectNum;
    QString projectCustomer;
    qint64 partCount = 0;
    QString komplState; // "", "sent" or "accepted"
    qint64 chatCount = 0;

    // The title, or the project name with the cutting sub-area's word when the task has none.
    QString displayTitle() const;

    static ProdTask fromJson(const QJsonObject &json);
};

// One drawing file of a project.
struct ProdFileRef
{
    qint64 id = 0;
    QString fileName;
    QString fileExt;
    qint64 itemId = 0;

    static ProdFileRef fromJson(const QJsonObject &json);
};

// One event of an item's movement journal.
struct ProdLogEntry
{
    QString kind;
    QString text;
    QString actorEmail;
    QString actorName;
    qint64 at = 0;
    bool block = false;

    static ProdLogEntry fromJson(const QJsonObject &json);
};

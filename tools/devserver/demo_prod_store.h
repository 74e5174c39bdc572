#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

class LocalServer;

// The production floor's in-memory model, shared by the files that serve it.
namespace DemoProd {

constexpr qint64 kDay = 24 * 60 * 60 * 1000LL;

struct File
{
    qint64 id = 0;
    qint64 itemId = 0;
    QString name;
    QString ext;
};

struct Store
{
    QList<QJsonObject> projects;
    QList<QJsonObject> tasks;
    QList<QJsonObject> items;
    QList<File> files;
    QHash<qint64, QByteArray> pdfs; // generated drawings by file id
    qint64 nextId = 5000;
};

inline Store &store()
{
    static Store s;
    return s;
}

inline qint64 idOf(const QJsonObject &o)
{
    return o.value(u"id").toInteger();
}

// The assembly side of the model: machines with numbered nodes, the nodes' own tables, an assembly task.
void seedAssembly();
// Fills an existing table project with the demo frame's rows and counts them on its node.
void fillFrameTable(QJsonObject &node, qint64 tableId, const QString &num);
// Appends one event to an item's journal.
void journal(qint64 itemId, const QString &kind, const QString &text, const QString &actorEmail,
             bool block = false);
// The routes of one project: its tree, its files and its deletion.
void routeProject(LocalServer &server, qint64 projectId);
// The area tasks of a finished import: one per area its rows pass through, each on its first stage; none
// when the project has tasks already.
void openAreaTasks(LocalServer &server, qint64 projectId);
// The journal and the summary of the floor.
void installJournal(LocalServer &server);

} // namespace DemoProd

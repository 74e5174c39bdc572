#pragma once

#include <QList>
#include <QString>

// Every action the program sends, by name: its request and the read that settles it when no answer came.
namespace Api {

struct ActionKind
{
    QString name;   // the action's name in its key
    QString method; // "POST"
    QString path;   // the request's path; "%1"… stand for the parts an operation fills in
    QString settle; // the read that shows it done ("GET /cash/state"); "" when no read can tell
    QString lookAt; // where the person looks when no read can tell ("в списке заявок")
    // A mark or a ping nobody waits for: sent again at the next occasion, never settled nor said, and its key
    // free as soon as it is dropped.
    bool background = false;
};

const QList<ActionKind> &actionCatalogue();
// The row of an action's name; none for a name the catalogue lacks.
const ActionKind *actionKind(const QString &name);
// Whether the path (its query left off) is the row's path with its "%N" parts filled in.
bool pathMatches(const ActionKind &kind, const QString &path);

} // namespace Api

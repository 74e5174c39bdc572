#pragma once

#include <QHash>
#include <QString>

namespace Api {
struct Reply;
}

// Server codes of a failed action and the Russian sentence shown for each.
using ErrorMessages = QHash<QString, QString>;

// The outcome of an action whose failures reach the user as ready Russian texts.
struct ActionResult
{
    bool ok = false;
    QString error; // "" when ok

    // ok when the answer, whatever its status, is a JSON object with ok = true; otherwise the message for its
    // error code (otherwise for a code the table lacks), or failure when nothing readable came back.
    static ActionResult from(const Api::Reply &reply, const ErrorMessages &messages, const QString &otherwise,
                             const QString &failure);
};

// The outcome of an edit whose success carries the server's own summary of what changed.
struct EditResult
{
    QString details; // the server's summary; "" when it names no change
    QString error;   // "" when ok
    bool ok = false;
};

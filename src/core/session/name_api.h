#pragma once

#include "core/net/result.h"

#include <QString>

#include <QCoro/QCoroTask>

// The user's own name as the server keeps it: the two parts and the display name it forms of them.
struct MyName
{
    QString first;
    QString last;
    QString displayName;
};

namespace NameApi {

// GET /me/name: the own name.
QCoro::Task<Api::Result<MyName>> mine(QString email);
// POST /me/name {actorEmail, first, last}: the name the server formed; a failure in the words shown for it.
QCoro::Task<Api::Result<MyName>> setMine(QString email, QString first, QString last);

} // namespace NameApi

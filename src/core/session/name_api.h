#pragma once

#include "core/net/action.h"
#include "core/net/result.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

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
// Key: {"account.name", e-mail}.
QCoro::Task<Api::Result<MyName>> setMine(Api::Flight &flight, QString email, QString first, QString last);
// The read that settles a name sent without an answer: the own name read again is the one sent; `read` gets
// it, the display name the server formed included.
Api::DoneLook mineShows(QString email, QString first, QString last, std::shared_ptr<MyName> read);

} // namespace NameApi

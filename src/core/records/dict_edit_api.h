#pragma once

#include "core/net/action_result.h"

#include <QString>

#include <QCoro/QCoroTask>

// Changes to the simple dictionaries and to the project numbers. None of them throws or retries: each gives
// its result with a ready Russian text, "Нет связи с сервером." when no readable answer came back. The
// answer's HTTP status is not consulted; its "ok" decides.
namespace ApiClient {

// POST /dict/<kind>/add, /edit, /delete. Kinds without an INN or a full name send those empty.
QCoro::Task<ActionResult> dictAdd(QString kind, QString name, QString actorEmail, QString fullName,
                                  QString inn);
QCoro::Task<EditResult> dictEdit(QString kind, qint64 id, QString name, QString actorEmail, QString fullName,
                                 QString inn);
QCoro::Task<ActionResult> dictDelete(QString kind, qint64 id, QString actorEmail);

} // namespace ApiClient

// What adding a project number came to. A revision's base makes the server ask first: baseFound (the base
// exists; repeat with confirmBase to link to it) or baseMissing (repeat with createBase to create it too).
struct ProektAddResult
{
    bool ok = false;
    QString error; // "" when ok or when the server asks about the base
    QString base;
    bool baseFound = false;
    bool baseMissing = false;
};

struct ProektLinkResult
{
    bool ok = false;
    QString error;
    QString base; // the base linked, or the one that is missing
    bool baseMissing = false;
};

// inUse: records still name the number (total of them); repeat with confirm to delete anyway.
struct ProektDeleteResult
{
    bool ok = false;
    QString error;
    bool inUse = false;
    qint64 total = 0;
};

struct ProektAddOptions
{
    bool confirmBase = false;
    bool createBase = false;
};

namespace ApiClient {

// POST /proekt/add, /proekt/link, /proekt/delete.
QCoro::Task<ProektAddResult> proektAdd(QString num, QString subtype, QString actorEmail,
                                       ProektAddOptions options = {});
QCoro::Task<ProektLinkResult> proektLink(qint64 id, QString actorEmail, bool createBase = false);
QCoro::Task<ProektDeleteResult> proektDelete(qint64 id, QString actorEmail, bool confirm = false);

} // namespace ApiClient

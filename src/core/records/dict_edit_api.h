#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "core/records/dict_records.h"

#include <QList>

#include <QString>

#include <QCoro/QCoroTask>

// Changes to the simple dictionaries and to the project numbers. None of them throws or retries: a failure
// carries its ready Russian words, "Нет связи с сервером." when no readable answer came back. The answer's
// HTTP status is not consulted; its "ok" decides.
namespace ApiClient {

// POST /dict/<kind>/add, /edit, /delete. Kinds without an INN or a full name send those empty.
// Keys: {"dict.add", kind + name}, {"dict.edit", kind + id}.
QCoro::Task<Api::Result<>> dictAdd(Api::Flight &flight, QString kind, QString name, QString actorEmail,
                                   QString fullName, QString inn);
// An edit done gives the server's own summary of what changed ("" when it names none).
QCoro::Task<Api::Result<QString>> dictEdit(Api::Flight &flight, QString kind, qint64 id, QString name,
                                           QString actorEmail, QString fullName, QString inn);
QCoro::Task<Api::Result<>> dictDelete(QString kind, qint64 id, QString actorEmail);

} // namespace ApiClient

// Whether a dictionary read holds an entry as an add (id 0: an entry of that name) or an edit (that id) sent
// it; an INN or a full name sent empty is not looked at. An add or an edit whose answer never came was made
// when it does.
bool dictHolds(const QList<DictItem> &entries, const DictItem &sent);
// The check for such an add or edit: the dictionary read again, and whether it holds the entry.
Api::DoneLook dictHoldsLook(QString kind, DictItem sent);

// A project number added, or the server asking first about a revision's base: baseFound (the base exists;
// repeat with confirmBase to link to it) or baseMissing (repeat with createBase to create it too).
struct ProektAdded
{
    QString base; // the base asked about; "" when added
    bool baseFound = false;
    bool baseMissing = false;

    bool asks() const { return baseFound || baseMissing; }
};

// A revision linked to its base, or the base missing (repeat with createBase to create it).
struct ProektLinked
{
    QString base; // the base linked, or the one that is missing
    bool baseMissing = false;
};

// A number deleted, or still named by records (inUse, total of them): repeat with confirm to delete anyway.
struct ProektDeleted
{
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
QCoro::Task<Api::Result<ProektAdded>> proektAdd(QString num, QString subtype, QString actorEmail,
                                                ProektAddOptions options = {});
QCoro::Task<Api::Result<ProektLinked>> proektLink(qint64 id, QString actorEmail, bool createBase = false);
QCoro::Task<Api::Result<ProektDeleted>> proektDelete(qint64 id, QString actorEmail, bool confirm = false);

} // namespace ApiClient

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
// Key: {"dict.delete", kind + id}; done when the dictionary read again no longer holds the entry.
QCoro::Task<Api::Result<>> dictDelete(Api::Flight &flight, QString kind, qint64 id, QString actorEmail);
Api::DoneLook dictGoneLook(QString kind, qint64 id);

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
// Keys: {"proekt.add", proektNumRecord}, {"proekt.link", proektRecord}, {"proekt.delete", proektRecord}.
QString proektNumRecord(const QString &num);
QString proektRecord(qint64 id);
QCoro::Task<Api::Result<ProektAdded>> proektAdd(Api::Flight &flight, QString num, QString subtype,
                                                QString actorEmail, ProektAddOptions options = {});
QCoro::Task<Api::Result<ProektLinked>> proektLink(Api::Flight &flight, qint64 id, QString actorEmail,
                                                  bool createBase = false);
QCoro::Task<Api::Result<ProektDeleted>> proektDelete(Api::Flight &flight, qint64 id, QString actorEmail,
                                                     bool confirm = false);
// The checks of a project number action whose answer never came: the numbers read again. The number is
// there; the revision names a base that is there; the number is gone.
Api::DoneLook proektAddedLook(QString num);
Api::DoneLook proektLinkedLook(qint64 id);
Api::DoneLook proektGoneLook(qint64 id);

} // namespace ApiClient

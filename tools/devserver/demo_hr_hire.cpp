/*
 * Serves an in-memory version of the HR request flow: hiring, dismissal and official employment of
 * a person already in the register. A request is a JSON object that walks a list of steps computed
 * from its kind and official flag; its status names the step it waits at, and that step decides
 * which right may act and which field takes the signature. Handlers find the request, run the
 * refusal checks, change it, append to its log and push an event. Reaching "done" writes the
 * result to the staff register through Demo. Requests are seeded at construction, before the
 * handlers are installed.
 */
#include "demo.h"
#include "demo_dicts.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// The author of the seeded requests and the signer of their "official" and "skud" steps; kDirector
// signs the remaining steps and the returns.
const auto kHr = u"hr@quilmo.local"_s;
const auto kDirector = u"director@quilmo.local"_s;

// The body carries a short code in "error". The handlers below use 403 for a missing right or a
// foreign request, 404 for a failed lookup, 409 for a step that does not match, and the default
// 400 for bad input or a state that forbids the action.
Answer refuse(const QString &code, int status = 400)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

Answer ok()
{
    return Answer::json(QJsonObject{{u"ok"_s, true}});
}

// Gives an empty string for a missing key and also for a value that is not a JSON string, so a
// number sent as 5 reads as empty. Callers treat both cases as "not given".
QString str(const QJsonObject &o, QStringView key)
{
    return o.value(key).toString();
}

// The hiring route as this demo server runs it: the steps of a request by its kind and official flag.
QStringList routeOf(const QJsonObject &r)
{
    const QString kind = str(r, u"kind");
    const bool official = r.value(u"official").toBool();
    // The person already works here, so this route has no "exec" and no "skud" step, and the
    // official flag is not consulted.
    if (kind == u"oform")
        return {u"approval"_s, u"gen"_s, u"official"_s, u"done"_s};
    if (kind == u"fire")
        return official ? QStringList{u"approval"_s, u"official"_s, u"skud"_s, u"done"_s}
                        : QStringList{u"approval"_s, u"skud"_s, u"done"_s};
    // Any kind other than the two above takes the hire route. The flag only adds "official" before
    // "skud", so flipping it moves the later indexes that advance and reject compute.
    return official ? QStringList{u"approval"_s, u"exec"_s, u"gen"_s, u"official"_s, u"skud"_s, u"done"_s}
                    : QStringList{u"approval"_s, u"exec"_s, u"gen"_s, u"skud"_s, u"done"_s};
}

// The right that acts on a step: "approval" maps to can_hr_approve, the rest are built from the
// name, so "gen" gives can_hr_gen. An empty result means nobody can act, which covers "done",
// "cancelled" and a status outside the route such as the seeded "archived". A new step has to be
// added here too.
QString rightOf(const QString &status)
{
    if (status == u"approval")
        return u"can_hr_approve"_s;
    if (status == u"exec" || status == u"gen" || status == u"official" || status == u"skud")
        return u"can_hr_"_s + status;
    return {};
}

// The field that holds the signer of a step: "approvedBy" for "approval", otherwise the step name
// plus "By", as in "genBy". The key list in card repeats these names and must follow a new step.
QString signerKey(const QString &status)
{
    if (status == u"approval")
        return u"approvedBy"_s;
    return status + u"By"_s;
}

// Holds all requests in memory and answers for them. The installed handlers capture a raw this, so
// the object must stay at its address for as long as the server may call them.
class HireDemo
{
public:
    explicit HireDemo(LocalServer &server) : m_server(server) { seed(); }

    void install()
    {
        // Wraps a member function that takes the JSON body into a server handler. The handler
        // pointer is captured by value because the inner lambda outlives this call.
        const auto post = [this](const QString &path, Answer (HireDemo::*handler)(const QJsonObject &)) {
            m_server.on("POST", path, [this, handler](const LocalServer::Request &r) {
                return (this->*handler)(r.json());
            });
        };
        m_server.on("GET", u"/hr/hire/list"_s, [this](const LocalServer::Request &r) { return list(r); });
        m_server.onPrefix("GET", u"/hr/hire/"_s, [this](const LocalServer::Request &r) { return card(r); });
        post(u"/hr/hire/create"_s, &HireDemo::create);
        post(u"/hr/hire/update"_s, &HireDemo::update);
        post(u"/hr/hire/approve"_s, &HireDemo::approve);
        post(u"/hr/hire/official-done"_s, &HireDemo::officialDone);
        post(u"/hr/hire/skud-done"_s, &HireDemo::skudDone);
        post(u"/hr/hire/reject"_s, &HireDemo::reject);
        post(u"/hr/hire/cancel"_s, &HireDemo::cancel);
        post(u"/hr/hire/fire-create"_s, &HireDemo::fireCreate);
        post(u"/hr/hire/oform-create"_s, &HireDemo::oformCreate);
        m_server.on("POST", u"/dev/hr-hire-big"_s, [this](const LocalServer::Request &) { return big(); });
    }

private:
    // One HR right of any sort is enough to open the list and the cards; what the actor may do or
    // see inside is narrowed later by canAct and seesPay.
    static bool mayView(const QString &actor)
    {
        for (const auto right : {u"can_view_hr", u"can_hr_hire", u"can_hr_approve", u"can_hr_exec",
                                 u"can_hr_gen", u"can_hr_official", u"can_hr_skud"}) {
            if (Demo::hasRight(actor, QString::fromUtf16(right)))
                return true;
        }
        return Demo::isSuperAdmin(actor);
    }

    // Only "done" and "cancelled" close a request. An unfamiliar status counts as open, so
    // "archived" stays in the default list and can still be withdrawn, though rightOf lets nobody
    // sign it.
    static bool open(const QJsonObject &r)
    {
        const QString status = str(r, u"status");
        return status != u"done" && status != u"cancelled";
    }

    // Checks the right for the current step only; having signed an earlier step gives nothing
    // here.
    static bool canAct(const QJsonObject &r, const QString &actor)
    {
        const QString right = rightOf(str(r, u"status"));
        return !right.isEmpty() && Demo::hasRight(actor, right);
    }

    // Pay is seen by the approver and by whoever does the official employment, at every step: the card tells
    // everybody else that these two see it.
    static bool seesPay(const QString &actor)
    {
        return Demo::isSuperAdmin(actor) || Demo::hasRight(actor, u"can_hr_approve"_s) ||
               Demo::hasRight(actor, u"can_hr_official"_s);
    }

    // Takes the request by value on purpose: the added needsMe and the removed pay fields belong
    // to one viewer's answer and must not reach the stored request.
    static QJsonObject shown(QJsonObject r, const QString &actor)
    {
        r.insert(u"needsMe"_s, canAct(r, actor));
        if (!seesPay(actor)) {
            for (const auto key : {u"payMode", u"rate", u"officialSalary"})
                r.remove(key);
        }
        return r;
    }

    // Returns a pointer into m_requests, valid only until the list grows, so use it before
    // appending. Ids start at 1, so a missing or non-integer id, read as 0, finds nothing and ends
    // as "not_found".
    QJsonObject *find(qint64 id)
    {
        for (QJsonObject &r : m_requests) {
            if (r.value(u"id").toInteger() == id)
                return &r;
        }
        return nullptr;
    }

    void log(QJsonObject &r, const QString &actor, const QString &details)
    {
        // value() hands out a copy of the array, so the extended one has to be put back. The log
        // lives inside the request under "_log", and both list and card take it out before sending
        // the request.
        QJsonArray entries = r.value(u"_log").toArray();
        entries << QJsonObject{
            {u"at"_s, QDateTime::currentMSecsSinceEpoch()}, {u"actor"_s, actor}, {u"details"_s, details}};
        r.insert(u"_log"_s, entries);
    }

    // The common ending of handlers that altered a request: the event goes out after the change is
    // complete, so whoever refetches on it gets the new state.
    Answer changed()
    {
        m_server.pushEvent(u"hr-updated"_s);
        return ok();
    }

    Answer list(const LocalServer::Request &q) const
    {
        const QString actor = q.queryValue(u"actor"_s);
        if (!mayView(actor))
            return refuse(u"no_permission"_s, 403);
        const bool withDone = q.queryValue(u"withDone"_s) == u"1";
        QJsonArray items;
        // New requests are appended, so walking backwards lists the newest first.
        for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
            if (withDone || open(*it)) {
                QJsonObject item = shown(*it, actor);
                item.remove(u"_log"_s);
                items << item;
            }
        }
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, items}});
    }

    Answer card(const LocalServer::Request &q)
    {
        const QString actor = q.queryValue(u"actor"_s);
        if (!mayView(actor))
            return refuse(u"no_permission"_s, 403);
        // The rest of the path is the id: "/hr/hire/12" gives 12. Text that is not a number
        // converts to 0, which no request has, and falls into the 404 below.
        const QJsonObject *r = find(q.path.mid(u"/hr/hire/"_s.size()).toLongLong());
        if (!r)
            return refuse(u"not_found"_s, 404);
        QJsonObject request = shown(*r, actor);
        const QJsonArray entries = request.take(u"_log"_s).toArray();
        QJsonObject names;
        // Collects display names for the signers and, further down, for the log's actors. Keys are
        // lower-cased, so a lookup must lower-case the email as well. Reading the log too keeps a
        // name available after a return has cleared that person's signature.
        for (const auto key :
             {u"createdBy", u"approvedBy", u"execBy", u"genBy", u"officialBy", u"skudBy", u"rejectBy"}) {
            const QString email = str(*r, key);
            if (!email.isEmpty())
                names.insert(email.toLower(), Demo::employeeName(email));
        }
        for (const QJsonValue &entry : entries) {
            const QString email = entry.toObject().value(u"actor").toString();
            names.insert(email.toLower(), Demo::employeeName(email));
        }
        // These flags mirror the checks in update, reject and cancel, so the buttons a card offers
        // match what the server accepts. Change a rule in both places.
        const bool author = str(*r, u"createdBy") == actor;
        return Answer::json(QJsonObject{
            {u"ok"_s, true},
            {u"request"_s, request},
            {u"log"_s, entries},
            {u"canAct"_s, open(*r) && canAct(*r, actor)},
            {u"canEdit"_s, author && str(*r, u"status") == u"approval" && str(*r, u"approvedBy").isEmpty()},
            {u"canCancel"_s, (author || Demo::isSuperAdmin(actor)) && open(*r)},
            {u"seesPay"_s, seesPay(actor)},
            {u"names"_s, names},
        });
    }

    // Returns the code of the first failed check, or nullopt when the fields are acceptable.
    // Create and update share it, so an edit must send name, hire date, schedule and department
    // again even if only the note changed.
    static std::optional<QString> fieldsRefusal(const QJsonObject &body)
    {
        if (body.value(u"fio").toString().trimmed().size() < 3)
            return u"bad_fio"_s;
        // The client checks only the schedule before sending: a missing or malformed hire date is the
        // server's to refuse, as the real one does.
        if (!QDate::fromString(str(body, u"hireDate"), Qt::ISODate).isValid())
            return u"bad_hire"_s;
        // Compared exactly and before copyFields trims, so "5/2" passes and " 5/2" is refused.
        const QString schedule = str(body, u"schedule");
        if (schedule != u"5/2" && schedule != u"3/3" && schedule != u"Приходящий")
            return u"bad_schedule"_s;
        if (str(body, u"dept").isEmpty())
            return u"bad_dept"_s;
        return std::nullopt;
    }

    // Copies only the listed keys, so a body cannot set id, status or signatures through it. A key
    // absent from the body keeps its old value, while one sent as an empty string clears it. The
    // official salary is left out because it is set at approval.
    static void copyFields(const QJsonObject &body, QJsonObject &r)
    {
        for (const auto key : {u"fio", u"position", u"razryad", u"phone", u"birthDate", u"hireDate",
                               u"payMode", u"chiefPosition", u"schedule", u"dept", u"note"}) {
            if (body.contains(key))
                r.insert(key, str(body, key).trimmed());
        }
        if (body.contains(u"rate"))
            r.insert(u"rate"_s, body.value(u"rate").toVariant().toDouble());
        if (body.contains(u"official"))
            r.insert(u"official"_s, body.value(u"official").toBool());
    }

    // The fields shared by all kinds. Ids come from a counter that only grows, so one is not
    // reused within a run. Callers may overwrite the status, as the seeding does.
    QJsonObject fresh(const QString &kind, const QString &actor)
    {
        return QJsonObject{{u"id"_s, ++m_lastId},
                           {u"kind"_s, kind},
                           {u"status"_s, u"approval"_s},
                           {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch()},
                           {u"createdBy"_s, actor}};
    }

    Answer create(const QJsonObject &body)
    {
        const QString actor = str(body, u"actorEmail");
        if (!Demo::hasRight(actor, u"can_hr_hire"_s))
            return refuse(u"no_permission"_s, 403);
        if (const auto code = fieldsRefusal(body))
            return refuse(*code);
        // The request is completed and logged as a local object and appended last, so a refused
        // body leaves neither a request nor a used id.
        QJsonObject r = fresh(u"hire"_s, actor);
        copyFields(body, r);
        log(r, actor, u"Заявка создана"_s);
        m_requests << r;
        return changed();
    }

    Answer update(const QJsonObject &body)
    {
        const QString actor = str(body, u"actorEmail");
        QJsonObject *r = find(body.value(u"id").toInteger());
        if (!r)
            return refuse(u"not_found"_s, 404);
        // Authorship alone decides here: the right to create requests is not asked for again, and
        // a super admin gets no exception, unlike in cancel.
        if (str(*r, u"createdBy") != actor)
            return refuse(u"not_author"_s, 403);
        // Editing closes with the first approval, since later signers rely on the fields. A return
        // to "approval" clears approvedBy and opens it again.
        if (str(*r, u"status") != u"approval" || !str(*r, u"approvedBy").isEmpty())
            return refuse(u"already_moved"_s);
        if (const auto code = fieldsRefusal(body))
            return refuse(*code);
        copyFields(body, *r);
        log(*r, actor, u"Заявка исправлена"_s);
        return changed();
    }

    // Checks that the step is the actor's and still where the card showed it.
    std::optional<Answer> stepRefusal(const QJsonObject *r, const QJsonObject &body, const QString &status)
    {
        // The null check must come first, as the later ones dereference r. Callers can therefore
        // pass the result of find straight in and use the pointer once nullopt comes back.
        if (!r)
            return refuse(u"not_found"_s, 404);
        // The caller names the step it believes is current. If somebody else has signed meanwhile,
        // the late click gets 409 instead of signing the next step.
        if (str(*r, u"status") != status)
            return refuse(u"wrong_stage"_s, 409);
        if (!canAct(*r, str(body, u"actorEmail")))
            return refuse(u"no_permission"_s, 403);
        return std::nullopt;
    }

    // Signs the current step and moves to the next one. An unofficial hire at "gen" (index 2) gets
    // genBy and goes to index 3, "skud"; from there it goes to "done". Whatever finish needs must
    // be in the request before this call.
    void advance(QJsonObject &r, const QString &actor, const QString &details)
    {
        const QString status = str(r, u"status");
        r.insert(signerKey(status), actor);
        const QStringList route = routeOf(r);
        const QString next = route.value(route.indexOf(status) + 1, u"done"_s);
        r.insert(u"status"_s, next);
        log(r, actor, details);
        // Runs in the same call that reaches "done", so the register is already updated when the
        // handler pushes its event.
        if (next == u"done")
            finish(r);
    }

    // What a finished request does to the register.
    void finish(QJsonObject &r)
    {
        const QString kind = str(r, u"kind");
        const qint64 employee = r.value(u"employeeId").toInteger();
        if (kind == u"fire") {
            Demo::staffSet(employee, {{u"status"_s, u"fired"_s}, {u"fireDate"_s, str(r, u"fireDate")}});
        } else if (kind == u"oform") {
            Demo::staffSet(employee, {{u"official"_s, true},
                                      {u"officialDate"_s, str(r, u"officialDate")},
                                      {u"officialSalary"_s, r.value(u"officialSalary")}});
        } else {
            // A hire becomes a new person in the register. Inserting an undefined value into a
            // QJsonObject adds no key, so fields the request lacks, such as officialSalary for an
            // unofficial hire, stay absent from the person.
            QJsonObject person;
            for (const auto key : {u"fio", u"position", u"razryad", u"phone", u"birthDate", u"hireDate",
                                   u"payMode", u"rate", u"official", u"officialSalary", u"officialDate",
                                   u"chiefPosition", u"schedule", u"dept", u"note"})
                person.insert(key, r.value(key));
            // Links the finished request to the person it created; until then a hire has no
            // employeeId.
            r.insert(u"employeeId"_s, Demo::staffAdd(person));
        }
    }

    Answer approve(const QJsonObject &body)
    {
        QJsonObject *r = find(body.value(u"id").toInteger());
        const QString stage = str(body, u"stage");
        // This handler serves three steps. "official" and "skud" have handlers of their own, and
        // naming them here is refused so that the official date cannot be skipped.
        if (stage != u"approval" && stage != u"exec" && stage != u"gen")
            return refuse(u"wrong_stage"_s, 409);
        if (auto refusal = stepRefusal(r, body, stage))
            return *refusal;
        const double salary = body.value(u"officialSalary").toDouble();
        // The approver sets the official salary, and it is required when official employment
        // follows: an official hire or an "oform" request. A dismissal has the official step but
        // needs no salary. Zero, a missing value or text all read as 0 and are refused before
        // anything changes.
        if (stage == u"approval" && r->value(u"official").toBool() && str(*r, u"kind") != u"fire") {
            if (salary <= 0)
                return refuse(u"need_official_salary"_s);
            r->insert(u"officialSalary"_s, salary);
        }
        advance(*r, str(body, u"actorEmail"), u"Согласовано"_s);
        return changed();
    }

    Answer officialDone(const QJsonObject &body)
    {
        QJsonObject *r = find(body.value(u"id").toInteger());
        if (auto refusal = stepRefusal(r, body, u"official"_s))
            return *refusal;
        // The date must be stored before advance: for "oform" this is the last step, and finish
        // copies officialDate to the register at once. Here the date comes from the body, a hire
        // takes today's date, and a dismissal keeps only its fireDate.
        if (str(*r, u"kind") == u"oform") {
            if (str(body, u"officialDate").isEmpty())
                return refuse(u"bad_official_date"_s);
            r->insert(u"officialDate"_s, str(body, u"officialDate"));
        } else if (str(*r, u"kind") != u"fire") {
            r->insert(u"officialDate"_s, QDate::currentDate().toString(Qt::ISODate));
        }
        advance(*r, str(body, u"actorEmail"), u"Оформлено в 1С"_s);
        return changed();
    }

    Answer skudDone(const QJsonObject &body)
    {
        QJsonObject *r = find(body.value(u"id").toInteger());
        if (auto refusal = stepRefusal(r, body, u"skud"_s))
            return *refusal;
        // "skud" is the last working step of a hire and of a dismissal, so this call normally ends
        // in finish, adding the person or marking him fired.
        advance(*r, str(body, u"actorEmail"), u"СКУД: готово"_s);
        return changed();
    }

    Answer reject(const QJsonObject &body)
    {
        QJsonObject *r = find(body.value(u"id").toInteger());
        const QString actor = str(body, u"actorEmail");
        if (!r)
            return refuse(u"not_found"_s, 404);
        // Whoever may sign the current step may also send it back; no separate right exists for
        // returning.
        if (!open(*r) || !canAct(*r, actor))
            return refuse(u"no_permission"_s, 403);
        const QString reason = str(body, u"reason").trimmed();
        if (reason.isEmpty())
            return refuse(u"need_reason"_s);
        const QStringList route = routeOf(*r);
        // One step back, never below the first: an unofficial hire at "skud" (index 3) returns to
        // "gen" (index 2), and one at "approval" stays there. The explicit qsizetype lets std::max
        // compare the int 0 with the index.
        const QString back = route.value(std::max<qsizetype>(0, route.indexOf(str(*r, u"status")) - 1));
        r->insert(u"status"_s, back);
        // The step returned to must be signed anew, so its signature is emptied. Earlier
        // signatures stay: after a return from "skud" to "gen", approvedBy and execBy still stand.
        r->insert(signerKey(back), QString());
        if (back == u"approval")
            r->insert(u"approvedBy"_s, QString());
        // Neither advance nor update removes these two fields, so the reason stays on the request
        // as it moves forward again, until another return overwrites it.
        r->insert(u"rejectReason"_s, reason);
        r->insert(u"rejectBy"_s, actor);
        log(*r, actor, u"Отклонено: "_s + reason);
        return changed();
    }

    Answer cancel(const QJsonObject &body)
    {
        QJsonObject *r = find(body.value(u"id").toInteger());
        const QString actor = str(body, u"actorEmail");
        if (!r)
            return refuse(u"not_found"_s, 404);
        // The author may withdraw at any open step, even after signatures; a super admin may do so
        // for anybody's request.
        if (str(*r, u"createdBy") != actor && !Demo::isSuperAdmin(actor))
            return refuse(u"not_author"_s, 403);
        if (!open(*r))
            return refuse(u"already_done"_s);
        r->insert(u"status"_s, u"cancelled"_s);
        log(*r, actor, u"Заявка отозвана"_s);
        return changed();
    }

    std::optional<QJsonObject> person(qint64 id) const
    {
        for (const QJsonObject &e : Demo::staff()) {
            if (e.value(u"id").toInteger() == id)
                return e;
        }
        return std::nullopt;
    }

    // True while an open request of the same kind exists for this person. Finished and withdrawn
    // ones do not block a new one, and a request of the other kind does not count.
    bool pending(qint64 employee, const QString &kind) const
    {
        return std::any_of(m_requests.cbegin(), m_requests.cend(), [&](const QJsonObject &r) {
            return open(r) && str(r, u"kind") == kind && r.value(u"employeeId").toInteger() == employee;
        });
    }

    // A request about a person of the register carries his card's data.
    QJsonObject about(const QString &kind, const QString &actor, const QJsonObject &e)
    {
        // The card's data is copied, so later changes in the register do not reach the request.
        // The copied official flag also picks the dismissal route: an officially employed person
        // gets the extra "official" step.
        QJsonObject r = fresh(kind, actor);
        for (const auto key : {u"fio", u"position", u"razryad", u"phone", u"birthDate", u"hireDate",
                               u"payMode", u"rate", u"official", u"chiefPosition", u"schedule", u"dept"})
            r.insert(key, e.value(key));
        r.insert(u"employeeId"_s, e.value(u"id"));
        return r;
    }

    Answer fireCreate(const QJsonObject &body)
    {
        const QString actor = str(body, u"actorEmail");
        if (!Demo::hasRight(actor, u"can_hr_hire"_s))
            return refuse(u"no_permission"_s, 403);
        const qint64 id = body.value(u"employeeId").toInteger();
        const auto e = person(id);
        if (!e)
            return refuse(u"not_found"_s, 404);
        if (str(*e, u"status") == u"fired")
            return refuse(u"already_fired"_s);
        if (pending(id, u"fire"_s))
            return refuse(u"fire_pending"_s);
        QJsonObject r = about(u"fire"_s, actor, *e);
        r.insert(u"fireDate"_s, str(body, u"fireDate"));
        r.insert(u"note"_s, str(body, u"note"));
        log(r, actor, u"Заявка на увольнение создана"_s);
        m_requests << r;
        return changed();
    }

    Answer oformCreate(const QJsonObject &body)
    {
        const QString actor = str(body, u"actorEmail");
        if (!Demo::hasRight(actor, u"can_hr_hire"_s))
            return refuse(u"no_permission"_s, 403);
        const qint64 id = body.value(u"employeeId").toInteger();
        const auto e = person(id);
        if (!e)
            return refuse(u"not_found"_s, 404);
        // Refused because the request would only set a flag the person already has. The name and
        // position checks that follow stop a card too bare for official employment.
        if (e->value(u"official").toBool())
            return refuse(u"already_official"_s);
        if (str(*e, u"fio").trimmed().isEmpty())
            return refuse(u"need_fio"_s);
        if (str(*e, u"position").trimmed().isEmpty())
            return refuse(u"need_position"_s);
        if (pending(id, u"oform"_s))
            return refuse(u"oform_pending"_s);
        QJsonObject r = about(u"oform"_s, actor, *e);
        // The person's card has the flag unset, so it is raised here; approve relies on it to
        // demand the official salary.
        r.insert(u"official"_s, true);
        r.insert(u"note"_s, str(body, u"note"));
        log(r, actor, u"Заявка на оформление создана"_s);
        m_requests << r;
        return changed();
    }

    // A thousand more requests, for trying the list under load.
    Answer big()
    {
        const QStringList statuses{u"approval"_s, u"exec"_s, u"gen"_s, u"official"_s, u"skud"_s};
        for (int i = 0; i < 1000; ++i) {
            QJsonObject r = fresh(i % 7 == 0 ? u"fire"_s : u"hire"_s, kHr);
            r.insert(u"fio"_s, u"Кандидат %1"_s.arg(i + 1));
            r.insert(u"position"_s, u"Электросварщик"_s);
            r.insert(u"status"_s, statuses.at(i % statuses.size()));
            r.insert(u"official"_s, i % 2 == 0);
            m_requests << r;
        }
        // One event for the whole batch rather than one per request. The count in the answer is
        // the size of the full list, so a second call reports at least 2000.
        m_server.pushEvent(u"hr-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"count"_s, int(m_requests.size())}});
    }

    // Builds a seeded request as if it had walked its route up to the given status. It never calls
    // finish, so a request seeded as "done" adds nobody to the register.
    void add(const QString &kind, const QString &status, bool official, const QString &fio,
             const QString &position, const QJsonObject &extra = {})
    {
        const QDate today = QDate::currentDate();
        QJsonObject r = fresh(kind, kHr);
        r.insert(u"status"_s, status);
        r.insert(u"official"_s, official);
        r.insert(u"fio"_s, fio);
        r.insert(u"position"_s, position);
        r.insert(u"dept"_s, u"Сварочный участок"_s);
        r.insert(u"schedule"_s, u"5/2"_s);
        r.insert(u"birthDate"_s, today.addYears(-31).toString(Qt::ISODate));
        r.insert(u"hireDate"_s, today.addDays(7).toString(Qt::ISODate));
        r.insert(u"phone"_s, u"+7 913 555-12-34"_s);
        r.insert(u"payMode"_s, u"hour"_s);
        r.insert(u"rate"_s, 350.5);
        r.insert(u"chiefPosition"_s, u"Мастер участка"_s);
        // Moves creation three days back, 3 × 86,400,000 ms; the log entries still carry the
        // current time.
        r.insert(u"createdAt"_s, QDateTime::currentMSecsSinceEpoch() - 3 * 86'400'000LL);
        log(r, kHr, u"Заявка создана"_s);
        // Every step already passed carries its signature; a request in a status of the server's own (such
        // as an archived one) went the whole route.
        const QStringList route = routeOf(r);
        // An official hire seeded at "gen" gets approvedBy with a salary of 42000, then execBy,
        // and stops at "gen" unsigned. A cancelled one breaks at the first step and carries no
        // signatures.
        for (const QString &step : route) {
            if (step == status || step == u"done" || status == u"cancelled")
                break;
            r.insert(signerKey(step), step == u"official" || step == u"skud" ? kHr : kDirector);
            if (step == u"approval" && official && kind != u"fire")
                r.insert(u"officialSalary"_s, 42000);
            log(r, r.value(signerKey(step)).toString(), u"Согласовано"_s);
        }
        // Applied after the defaults so that a caller can replace them, as the accountant's 55000
        // replaces the rate of 350.5. The return check below reads fields that arrive only here.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r.insert(it.key(), it.value());
        // A returned request carries its return in the log, as the return itself writes it.
        if (!str(r, u"rejectReason").isEmpty())
            log(r, str(r, u"rejectBy"), u"Отклонено: "_s + str(r, u"rejectReason"));
        m_requests << r;
    }

    void seed()
    {
        add(u"hire"_s, u"approval"_s, true, u"Гусев Пётр Ильич"_s, u"Электросварщик"_s,
            {{u"razryad"_s, u"5"_s}});
        add(u"hire"_s, u"exec"_s, false, u"Зайцев Олег Петрович"_s, u"Слесарь-сборщик"_s);
        add(u"hire"_s, u"gen"_s, true, u"Сварщиков Антон Игоревич"_s, u"Электросварщик"_s,
            {{u"note"_s, u"Две смены в неделю на первое время"_s}});
        add(u"hire"_s, u"official"_s, true, u"Белова Анна Сергеевна"_s, u"Бухгалтер"_s,
            {{u"payMode"_s, u"calendar"_s}, {u"rate"_s, 55000}});
        add(u"hire"_s, u"skud"_s, false, u"Крылов Денис Андреевич"_s, u"Маляр"_s,
            {{u"rejectReason"_s, u"Уточните ставку с мастером"_s}, {u"rejectBy"_s, kDirector}});
        add(u"hire"_s, u"done"_s, true, u"Тихонов Семён Юрьевич"_s, u"Оператор лазерной резки"_s);
        add(u"hire"_s, u"cancelled"_s, false, u"Фомин Глеб Ильич"_s, u"Кладовщик"_s);
        add(u"hire"_s, u"archived"_s, false, u"Шубин Виктор Павлович"_s, u"Водитель погрузчика"_s);
        add(u"hire"_s, u"approval"_s, false, u"Ершова Нина Олеговна"_s, u"Инженер-конструктор"_s,
            {{u"payMode"_s, QString()},
             {u"rate"_s, 0},
             {u"rejectReason"_s, u"Не указан участок и дата приёма"_s},
             {u"rejectBy"_s, kDirector}});
        const QList<QJsonObject> staff = Demo::staff();
        // The argument is a position in the staff list, not an employee id. A position past the
        // end yields an empty object rather than a crash, leaving a request without a person's
        // data.
        const auto of = [&staff](int n) { return staff.value(n); };
        // The first pair is spelled out so the compiler can deduce the element type; the braces
        // after it convert to that type.
        for (const auto &[n, status] : {std::pair{41, u"approval"_s}, {40, u"official"_s}, {42, u"skud"_s}}) {
            QJsonObject r = about(u"fire"_s, kHr, of(n));
            r.insert(u"status"_s, status);
            r.insert(u"fireDate"_s, QDate::currentDate().addDays(14).toString(Qt::ISODate));
            r.insert(u"note"_s, u"По собственному желанию"_s);
            if (status != u"approval")
                r.insert(u"approvedBy"_s, kDirector);
            log(r, kHr, u"Заявка на увольнение создана"_s);
            m_requests << r;
        }
        for (const auto &[n, status] : {std::pair{43, u"approval"_s}, {45, u"official"_s}}) {
            QJsonObject r = about(u"oform"_s, kHr, of(n));
            r.insert(u"official"_s, true);
            r.insert(u"status"_s, status);
            // Past "approval" the request must look signed: the "oform" route is approval, gen,
            // official, so both earlier signatures and the approver's salary are filled in by
            // hand.
            if (status != u"approval") {
                r.insert(u"approvedBy"_s, kDirector);
                r.insert(u"genBy"_s, kDirector);
                r.insert(u"officialSalary"_s, 38000);
            }
            log(r, kHr, u"Заявка на оформление создана"_s);
            m_requests << r;
        }
    }

    LocalServer &m_server;
    // In order of creation; list depends on that for its newest-first output.
    QList<QJsonObject> m_requests;
    qint64 m_lastId = 0;
};

// Keeps the object alive after installHrHire returns, because the server's handlers point into it.
std::unique_ptr<HireDemo> hireDemo;

} // namespace

// Construction seeds the requests from Demo::staff(), so they copy the register as it stands at
// this call. Calling it again replaces the object and drops all requests made so far.
void Demo::installHrHire(LocalServer &server)
{
    hireDemo = std::make_unique<HireDemo>(server);
    hireDemo->install();
}

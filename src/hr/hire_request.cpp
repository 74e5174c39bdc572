/*
 * Turns the server's JSON for hiring requests, log entries and whole cards into plain structs, and
 * derives from the status the step number and stage words shown to the user. HireCard::fromAnswer
 * checks the shape of the answer first and only then builds the request through
 * HireRequest::fromJson, so a caller gets either a complete card or a failure. The status text
 * stays as received; stepIndex and stageName each interpret it on their own, so a new status has
 * to be added to both.
 */
#include "hr/hire_request.h"

#include "core/net/api_json.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"
#include "hr/hire_api.h"
#include "hr/hr_api.h"
#include "hr/hr_staff_api.h"

using namespace Qt::StringLiterals;

HireRequest HireRequest::fromJson(const QJsonObject &json)
{
    const auto text = [&json](QStringView key) { return Api::asText(json.value(key)); };
    HireRequest r;
    r.id = readId(json.value(u"id"));
    r.fio = text(u"fio");
    r.position = text(u"position");
    r.razryad = text(u"razryad");
    r.phone = text(u"phone");
    r.birthDate = text(u"birthDate");
    r.hireDate = text(u"hireDate");
    r.payMode = text(u"payMode");
    r.rate = Api::readMoney(json.value(u"rate"));
    r.official = Api::asFlag(json.value(u"official"));
    r.officialSalary = Api::readMoney(json.value(u"officialSalary"));
    r.chiefPosition = text(u"chiefPosition");
    r.chiefName = text(u"chiefName");
    r.schedule = text(u"schedule");
    r.officialDate = text(u"officialDate");
    // The fallbacks for kind here and for status below repeat the field initialisers in the
    // struct; keep the pairs equal.
    r.kind = Api::asText(json.value(u"kind"), u"hire"_s);
    r.fireDate = text(u"fireDate");
    r.dept = text(u"dept");
    r.note = text(u"note");
    r.status = Api::asText(json.value(u"status"), u"approval"_s);
    r.createdAt = Api::asInt(json.value(u"createdAt"));
    r.createdBy = text(u"createdBy");
    r.approvedBy = text(u"approvedBy");
    r.execBy = text(u"execBy");
    r.genBy = text(u"genBy");
    r.officialBy = text(u"officialBy");
    r.skudBy = text(u"skudBy");
    r.rejectReason = text(u"rejectReason");
    r.rejectBy = text(u"rejectBy");
    r.needsMe = Api::asFlag(json.value(u"needsMe"));
    return r;
}

int HireRequest::stepIndex() const
{
    if (status == u"approval")
        return 1;
    if (status == u"exec")
        return 2;
    if (status == u"gen")
        return 3;
    if (status == u"official")
        return 4;
    // Finished requests stay on the last step. With official employment that is 5, after step 4
    // "official"; without it that step drops out and the last is 4, so the result equals
    // stepCount() in both cases.
    if (status == u"skud" || status == u"done")
        return official ? 5 : 4;
    return 0;
}

QString HireRequest::stageName() const
{
    // The stages handled before the dismissal check read the same for every kind. Of the later
    // ones, "official", "skud" and "done" have separate words for a dismissal, while "oform"
    // shares those of "hire".
    if (status == u"exec")
        return u"Согласование исполнительным директором"_s;
    if (status == u"gen")
        return u"Согласование генеральным директором"_s;
    if (status == u"cancelled")
        return u"Отозвана"_s;
    const bool fire = isFire();
    if (status == u"approval")
        return u"На согласовании"_s;
    if (status == u"official")
        return fire ? u"Оформление увольнения в 1С"_s : u"Официальное трудоустройство"_s;
    if (status == u"skud")
        return fire ? u"Закрытие доступа в СКУД"_s : u"Заведение в СКУД"_s;
    if (status == u"done")
        return fire ? u"Уволен"_s : u"Принят"_s;
    // An unknown status is shown as the server sent it, while stepIndex gives 0 for it.
    return status;
}

QString HireRequest::chiefShown() const
{
    return HrEmployee::showChief(chiefPosition, chiefName);
}

QString HireRequest::scheduleShown() const
{
    // A schedule of spaces alone counts as not given.
    const QString trimmed = schedule.trimmed();
    return trimmed.isEmpty() ? u"не задан"_s : trimmed;
}

HireLogEntry HireLogEntry::fromJson(const QJsonObject &json)
{
    return HireLogEntry{Api::asInt(json.value(u"at")), Api::asText(json.value(u"actor")),
                        Api::asText(json.value(u"details"))};
}

Api::Result<HireCard> HireCard::fromAnswer(const QJsonObject &answer, const Api::Reply &reply)
{
    const QJsonValue request = answer.value(u"request");
    auto log = readRecords<HireLogEntry>(answer.value(u"log"));
    const QJsonValue names = answer.value(u"names");
    // The names are optional: missing or null is accepted, but another type, such as an array,
    // makes the whole card unreadable just as a bad request or log does.
    if (!request.isObject() || !log || !(names.isObject() || names.isUndefined() || names.isNull()))
        return Api::fail(Api::unreadable(reply, HireApi::kRule));
    HireCard result;
    result.request = HireRequest::fromJson(request.toObject());
    result.log = std::move(*log);
    result.canAct = Api::asFlag(answer.value(u"canAct"));
    result.canEdit = Api::asFlag(answer.value(u"canEdit"));
    result.canCancel = Api::asFlag(answer.value(u"canCancel"));
    result.seesPay = Api::asFlag(answer.value(u"seesPay"));
    // For missing or null names toObject gives an empty object, so the loop adds nothing.
    const QJsonObject map = names.toObject();
    for (auto it = map.begin(); it != map.end(); ++it)
        result.names.insert(it.key(), Api::asText(it.value()));
    return result;
}

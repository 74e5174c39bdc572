/*
 * Reads service memos from the server's JSON, gives them their display texts and sends the
 * operations on them. Each change goes as a POST through the caller's flight with the acting user
 * in its body, and errorText words its refusals. The looks at the end serve an action whose
 * outcome is unknown: each fetches the list afresh and tests it for the trace the action would
 * leave. They keep their own copies of what they compare with, so the earlier state has to be
 * taken before the action is sent.
 */
#include "hr/memo_api.h"

#include "core/records/json_fields.h"
#include "core/records/list_answer.h"
#include "core/records/record_id.h"
#include "hr/hr_api.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One reader for both sources, a parsed object and the raw fields of a long list, so a memo comes
// out the same either way. A new field needs adding only here, provided both types offer it
// through `value` and `fieldText`.
template <typename Json> HrMemo readMemo(const Json &json)
{
    const auto text = [&json](QLatin1StringView key) { return fieldText(json, key); };
    HrMemo m;
    m.id = readId(json.value("id"_L1));
    // The fallbacks here and for the status repeat the struct's own defaults; keep the two in
    // step.
    m.kind = fieldText(json, "kind"_L1, u"premium"_s);
    m.empId = readId(json.value("empId"_L1));
    m.empFio = text("empFio"_L1);
    m.empDept = text("empDept"_L1);
    m.reason = text("reason"_L1);
    m.amount = Api::asDouble(json.value("amount"_L1));
    m.status = fieldText(json, "status"_L1, u"approval"_s);
    m.createdAt = Api::asInt(json.value("createdAt"_L1));
    m.createdBy = text("createdBy"_L1);
    m.approveBy = text("approveBy"_L1);
    m.execBy = text("execBy"_L1);
    m.genBy = text("genBy"_L1);
    m.rejectReason = text("rejectReason"_L1);
    m.rejectBy = text("rejectBy"_L1);
    m.newRate = Api::asDouble(json.value("newRate"_L1));
    m.fromDate = text("fromDate"_L1);
    // A missing `names`, or one that is not an object, gives an empty object, so the loop adds
    // nothing and nameOf falls back to the e-mail.
    const QJsonObject names = json.value("names"_L1).toObject();
    for (auto it = names.begin(); it != names.end(); ++it)
        m.names.insert(it.key(), Api::asText(it.value()));
    m.payYear = Api::asInt(json.value("payYear"_L1));
    m.payMonth = Api::asInt(json.value("payMonth"_L1));
    return m;
}

} // namespace

HrMemo HrMemo::fromJson(const QJsonObject &json)
{
    return readMemo(json);
}

HrMemo HrMemo::fromFields(const JsonFields &json)
{
    return readMemo(json);
}

// Codes are compared exactly, case included; whatever matches none of the three takes the premium
// title.
QString HrMemo::kindTitle() const
{
    if (kind == u"deduction")
        return u"Служебная записка о депремировании"_s;
    if (kind == u"rate_up")
        return u"Служебная записка о повышении ставки"_s;
    if (kind == u"rate_down")
        return u"Служебная записка о понижении ставки"_s;
    return u"Служебная записка о премировании"_s;
}

QString HrMemo::statusLabel() const
{
    if (status == u"returned")
        return u"Возвращена на доработку"_s;
    if (status == u"done")
        return u"Согласована"_s;
    return u"На согласовании"_s;
}

// The lookup is by the lower-cased e-mail while the keys stay as the server sent them, so a name
// is found only under a lower-case key. The fallback keeps the e-mail's own case.
QString HrMemo::nameOf(const QString &email) const
{
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        return {};
    const auto found = names.constFind(trimmed.toLower());
    // A blank name counts as none, so the screen never shows an empty signer.
    if (found != names.cend() && !found->trimmed().isEmpty())
        return *found;
    return trimmed;
}

namespace MemoApi {
namespace {

// The memo screens word a failed exchange as any failure: the table's general sentence.
const Api::ReadRule kRule{.refusal = Api::wordedWith(errorText), .failure = Api::saying(errorText({}))};
// The list's read says what became of it, as every read does: no answer is no connection, and an answer that
// did not read is said so; only a refusal takes the table's words.
const Api::ReadRule kListRule{.refusal = Api::wordedWith(errorText)};

// The shared body of create and update, which differ only in `id`: it is left out entirely for a
// new memo, not sent as 0.
Api::JsonBody draftBody(const QString &actor, std::optional<qint64> id, const HrMemoDraft &d)
{
    Api::JsonBody body{{u"actorEmail"_s, actor}};
    if (id)
        body.add(u"id"_s, *id);
    body.add(u"kind"_s, d.kind)
        .add(u"empId"_s, d.empId)
        .add(u"reason"_s, d.reason)
        .add(u"amount"_s, d.amount)
        .add(u"newRate"_s, d.newRate)
        .add(u"fromDate"_s, d.fromDate)
        .add(u"payYear"_s, d.payYear)
        .add(u"payMonth"_s, d.payMonth);
    return body;
}

} // namespace

// The reply carries the user's rights beside the memos, so both come from one exchange and
// describe the same moment.
QCoro::Task<Api::Result<HrMemoList>> list(QString actor)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    const QString path = u"/hr/memo/list"_s;
    const Api::Reply reply = co_await Api::get(Api::withQuery(path, query), HrApi::kTimeout);
    // The memos are read straight from the answer's bytes; a list of another shape fails whole rather than
    // showing a part of the memos.
    co_return readLongList<HrMemo>(reply, "memos"_L1, kListRule).map([](LongAnswer<QList<HrMemo>> read) {
        const QJsonObject &answer = read.answer;
        return HrMemoList{std::move(read.payload), Api::asFlag(answer.value(u"canCreate")),
                          Api::asFlag(answer.value(u"canSign")), Api::asFlag(answer.value(u"canDelete"))};
    });
}

// The actor and the draft are taken by value because the coroutine outlives the call that starts
// it; `flight` is a reference, so its owner must keep it until the task ends. The other actions
// below follow the same rule.
QCoro::Task<Api::Result<qint64>> create(Api::Flight &flight, QString actor, HrMemoDraft draft)
{
    const Api::JsonBody body = draftBody(actor, std::nullopt, draft);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/memo/create"_s, body, HrApi::kTimeout));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kRule);
    co_return answer.map([](const QJsonObject &created) { return readId(created.value(u"id")); });
}

// Sends the whole draft again and not just the changed fields, so the caller has to fill in every
// one, starting from the memo's present values.
QCoro::Task<Api::Result<>> update(Api::Flight &flight, QString actor, qint64 id, HrMemoDraft draft)
{
    const Api::JsonBody body = draftBody(actor, id, draft);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/memo/update"_s, body, HrApi::kTimeout));
    co_return Api::readAction(reply, kRule);
}

// The body names no signing step, so which of the signatures is being put is for the server to
// settle.
QCoro::Task<Api::Result<>> sign(Api::Flight &flight, QString actor, qint64 id)
{
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"id"_s, id}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/memo/sign"_s, body, HrApi::kTimeout));
    co_return Api::readAction(reply, kRule);
}

// The reason goes out as given, with no check for a blank one here.
QCoro::Task<Api::Result<>> reject(Api::Flight &flight, QString actor, qint64 id, QString reason)
{
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"id"_s, id}, {u"reason"_s, reason}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/memo/reject"_s, body, HrApi::kTimeout));
    co_return Api::readAction(reply, kRule);
}

QCoro::Task<Api::Result<>> remove(Api::Flight &flight, QString actor, qint64 id)
{
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"id"_s, id}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/memo/delete"_s, body, HrApi::kTimeout));
    co_return Api::readAction(reply, kRule);
}

QString errorText(const QString &code)
{
    // Built on the first call, which makes it ready even for `kRule`, whose failure sentence is
    // taken while the file's constants are being set up. A plain file-level table defined down
    // here would not be filled by then.
    static const QHash<QString, QString> texts{
        {u"no_permission"_s, u"Нет права на служебные записки."_s},
        {u"only_superadmin"_s, u"Удалять служебные записки может только супер-админ."_s},
        {u"need_reason"_s, u"Напишите, за что премировать или депремировать."_s},
        {u"bad_amount"_s, u"Сумма набрана непонятно. Можно с пробелами и копейками: 1 500 или 1500,50"_s},
        {u"no_employee"_s, u"Выберите сотрудника."_s},
        {u"bad_kind"_s, u"Выберите вид записки."_s},
        {u"already_signed"_s, u"Записка уже согласована полностью."_s},
        {u"self_twice"_s, u"Сервер не разрешил вторую подпись — обновите сервер до prod71."_s},
        {u"not_found"_s, u"Записку уже удалили."_s},
        {u"not_author"_s, u"Править записку может только тот, кто её написал."_s},
        {u"not_returned"_s, u"Править можно только записку, возвращённую на доработку."_s},
    };
    return texts.value(code, u"Не удалось выполнить действие."_s);
}

// The pointer leads into `memos` itself: it holds only while that list lives unchanged, and must
// not be taken from a temporary list.
const HrMemo *memoOf(const QList<HrMemo> &memos, qint64 id)
{
    const auto found =
        std::find_if(memos.cbegin(), memos.cend(), [id](const HrMemo &memo) { return memo.id == id; });
    return found == memos.cend() ? nullptr : &*found;
}

namespace {

// A read of the memo list that shows an action done by `test`.
template <typename Test> Api::DoneLook memoLook(QString actor, Test test)
{
    // The test runs after the await and is reached through the closure, so the returned look must
    // stay alive until its task has finished. A failed read stays a failure and does not turn into
    // false, which keeps "could not tell" apart from "not done".
    return [actor, test]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<HrMemoList> read = co_await list(actor);
        co_return read.map([&test](const HrMemoList &memos) { return bool(test(memos.items)); });
    };
}

// Amount, rate, date and pay month take no part: a match says only that kind, person and text
// agree. The draft holds the amount and rate as typed text and the memo holds them as numbers, so
// they could not be compared directly. The reasons are trimmed on both sides, so outer spaces make
// no difference.
bool asDrafted(const HrMemo &memo, const HrMemoDraft &draft)
{
    return memo.kind == draft.kind && memo.empId == draft.empId &&
           memo.reason.trimmed() == draft.reason.trimmed();
}

} // namespace

// Known ids keep an older memo with the same content from passing for the new one. With 4 and 7
// known and 4, 7 and 9 listed, only 9 is compared with the draft.
Api::DoneLook createdLook(QString actor, QSet<qint64> known, HrMemoDraft draft)
{
    return memoLook(std::move(actor), [known, draft](const QList<HrMemo> &memos) {
        return std::any_of(memos.cbegin(), memos.cend(), [&](const HrMemo &memo) {
            return !known.contains(memo.id) && asDrafted(memo, draft);
        });
    });
}

// A memo no longer in the list gives false, as there is nothing left to compare.
Api::DoneLook updatedLook(QString actor, qint64 id, HrMemoDraft draft)
{
    return memoLook(std::move(actor), [id, draft](const QList<HrMemo> &memos) {
        const HrMemo *memo = memoOf(memos, id);
        return memo && asDrafted(*memo, draft);
    });
}

// `before` has to be the memo as it stood before signing. A signature need not change the status:
// if it stays "approval" but `execBy` now differs, the look still answers true.
Api::DoneLook signedLook(QString actor, qint64 id, HrMemo before)
{
    // Signed: the memo moved on, or one more signature stands on it.
    return memoLook(std::move(actor), [id, before](const QList<HrMemo> &memos) {
        const HrMemo *memo = memoOf(memos, id);
        return memo && (memo->status != before.status || memo->approveBy != before.approveBy ||
                        memo->execBy != before.execBy || memo->genBy != before.genBy);
    });
}

// Goes by the status alone and does not compare the reason or who returned the memo; a deleted
// memo gives false.
Api::DoneLook returnedLook(QString actor, qint64 id)
{
    return memoLook(std::move(actor), [id](const QList<HrMemo> &memos) {
        const HrMemo *memo = memoOf(memos, id);
        return memo && memo->isReturned();
    });
}

// The one look for which absence means success, so an empty list also answers true. This relies on
// memoLook passing a failed read on as a failure: read as an empty list, it would report a
// deletion that may not have happened.
Api::DoneLook goneLook(QString actor, qint64 id)
{
    return memoLook(std::move(actor),
                    [id](const QList<HrMemo> &memos) { return memoOf(memos, id) == nullptr; });
}

} // namespace MemoApi

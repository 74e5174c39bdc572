/*
 * Talks to the cash desk's server: reads its state, its advance and salary sheets and signature
 * images, and sends payments, closings and returns. Reads are GET requests, while actions are
 * POSTs sent through the caller's Flight. JSON replies go through the ReadRule for their kind of
 * request, which words refusals and failures, and then each call picks its own fields out of the
 * answer. The look functions at the end make checks that read the desk again and compare it with
 * what an action should have left there.
 */
#include "finance/cash_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"
#include "finance/cash_text.h"
#include "shared/money.h"

#include <QDate>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CashApi {
namespace {

// Shared by reads, actions and the signature image.
constexpr auto kTimeout = std::chrono::seconds(25);
// A posting sent without an answer is looked for among the operations of the last days: the server books it
// on its own clock, which may be a day behind the desk's.
constexpr int kLookBackDays = 1;

// Recognises a sent posting among the operations read back. Only ids above newerThan count, so
// with newerThan 120 operation 120 is passed over and 121 is compared; an older posting with the
// same person, reason and sum is not mistaken for it. Sums are compared in kopecks rather than as
// fractions of a rouble, and an operation without an amount does not match. Only the reason read
// back is trimmed, so sent.reason has to be trimmed already.
bool holdsPosting(const CashState &state, const CashPosting &sent)
{
    return std::any_of(state.ops.cbegin(), state.ops.cend(), [&sent](const CashOp &op) {
        // A person missing from the picker's list was sent by id alone: his name is not compared.
        return op.id > sent.newerThan && op.kind == sent.kind &&
               (sent.empFio.isEmpty() || op.empFio == sent.empFio) && op.reason.trimmed() == sent.reason &&
               op.amount && kopecksOf(*op.amount) == sent.kopecks &&
               op.createdBy.compare(sent.actor, Qt::CaseInsensitive) == 0;
    });
}

// Opening a sheet posts nothing: a failed exchange is told as the opening's, with the failure's own words.
QString openFailure(const Api::Reply &reply)
{
    // The empty code is not in the table, so this picks the opening's fallback sentence.
    return openErrorText({}) + u' ' + Api::failureText(reply);
}

// The desk's answer calls a refusal that names no code by the code "error"; each kind of request words its
// refusals and failed exchanges its own way.
// An accepted load whose lists do not read says the load's general failure.
const Api::ReadRule kLoadRule{.missingCode = u"error"_s,
                              .refusal = Api::wordedWith(loadErrorText),
                              .failure = Api::failureText,
                              .malformed = loadErrorText({})};
const Api::ReadRule kOpenRule{
    .missingCode = u"error"_s, .refusal = Api::wordedWith(openErrorText), .failure = openFailure};
// An action, and the breakdown opened from a salary line, tell a failed exchange as the general failure.
const Api::ReadRule kActionRule{
    .missingCode = u"error"_s, .refusal = Api::wordedWith(errorText), .failure = Api::saying(errorText({}))};

QString id(qint64 value)
{
    return QString::number(value);
}

// The arguments are taken by value because the coroutine keeps its own copies of them across the
// wait; references could outlive what they point to.
QCoro::Task<Api::Reply> getAsActor(QString path, QString actor)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    co_return co_await Api::get(Api::withQuery(path, query), kTimeout);
}

// A payment refused for want of money says how much the desk holds.
Api::Failure withBalance(Api::Failure failure)
{
    // Other failures pass through unchanged.
    if (failure.code == u"no_money") {
        // A balance that did not read is no figure to tell.
        if (const Api::Read<double> balance = Api::readMoney(failure.answer.value(u"balance")))
            failure.words += u"  В кассе сейчас "_s + rubFull(*balance) + u"."_s;
    }
    return failure;
}

// Serves both successful ends of salaryReject: a return that was carried out, and one the server
// wants confirmed first, told apart by wipeAsked. Rows that are not objects are skipped without
// failing the rest.
CashSalaryReturned returnedFrom(const QJsonObject &answer, bool wipeAsked)
{
    CashSalaryReturned returned{wipeAsked, Api::asText(answer.value(u"count"), u"0"_s),
                                Api::readMoney(answer.value(u"wiped"))};
    for (const QJsonValue row : answer.value(u"rows").toArray()) {
        if (row.isObject())
            returned.paidLines << CashPaidLine::fromJson(row.toObject());
    }
    returned.paid = Api::readMoney(answer.value(u"paid"));
    return returned;
}

} // namespace

QCoro::Task<Api::Result<CashState>> state(QString actor, QString from, QString to)
{
    Api::QueryItems query{{u"actor"_s, actor}};
    // An empty bound is left out of the query rather than sent as a blank value.
    if (!from.isEmpty())
        query.append({u"from"_s, from});
    if (!to.isEmpty())
        query.append({u"to"_s, to});
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/cash/state"_s, query), kTimeout);
    co_return Api::readObject(reply, kLoadRule)
        .and_then([&reply](const QJsonObject &answer) -> Api::Result<CashState> {
            if (auto state = CashState::fromJson(answer))
                return std::move(*state);
            // An accepted answer of the wrong shape names no refusal: it reads as the code-less one, and so
            // empties the desk as a refusal does.
            return Api::fail(Api::refusal({}, reply.status, kLoadRule));
        });
}

QCoro::Task<Api::Result<CashSheetRead>> sheet(QString actor, qint64 sheetId)
{
    const Api::Reply reply = co_await getAsActor(u"/cash/sheet/"_s + id(sheetId), actor);
    co_return Api::readObject(reply, kLoadRule)
        .and_then([&reply](const QJsonObject &answer) -> Api::Result<CashSheetRead> {
            auto payouts = readRecords<CashOp>(answer.value(u"rows"));
            const QJsonValue names = answer.value(u"names");
            // Absent or null names read as an empty set of names. Names of another type, such as
            // an array, fail the whole read, and so do payouts that do not read.
            if (!payouts || !(names.isUndefined() || names.isNull() || names.isObject()))
                return Api::fail(Api::malformed(reply, kLoadRule));
            // A missing, empty or non-object head only turns the first member of the result false;
            // the payouts and the total are still handed over.
            const QJsonObject head = answer.value(u"sheet").toObject();
            return CashSheetRead{!head.isEmpty(),
                                 CashText::monthName(head.value(u"month")) + u' ' +
                                     Api::asText(head.value(u"year")),
                                 std::move(*payouts),
                                 cashNames(names.toObject()),
                                 Api::readMoney(answer.value(u"total")),
                                 Api::asFlag(answer.value(u"canManage"))};
        });
}

QCoro::Task<Api::Result<qint64>> sheetOpen(Api::Flight &flight, QString actor, int year, int month)
{
    Api::JsonBody body{{u"actorEmail"_s, actor}, {u"year"_s, year}, {u"month"_s, month}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/cash/sheet/open"_s, body, kTimeout));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kOpenRule);
    // A refusal or failure passes through map untouched, so the id is read only from an accepted
    // answer.
    co_return answer.map([](const QJsonObject &opened) { return readId(opened.value(u"id")); });
}

// Posts one cash operation. The signature travels inside the JSON as base64 text, and opDate goes
// out empty, so this side names no day. An accepted answer can still report signFailed, which is
// why the flag is returned beside the id and has to be looked at by the caller. Failures go
// through withBalance on their way out.
QCoro::Task<Api::Result<CashAdded>> add(Api::Flight &flight, QString actor, QString amount, qint64 empId,
                                        QString kind, QString reason, QByteArray signPng, qint64 sheetId,
                                        qint64 receiverId)
{
    // The signature pad shows the kopecks of the typed text; sending those same kopecks keeps the server from
    // booking another sum ("1,500.50" or "1.500" read its own way) than the one the employee signed for.
    Api::JsonBody body{{u"actorEmail"_s, actor},
                       {u"kind"_s, kind},
                       {u"empId"_s, empId},
                       {u"reason"_s, reason},
                       {u"amount"_s, moneyToWire(amount)},
                       {u"opDate"_s, QString()},
                       {u"signPng"_s, QString::fromLatin1(signPng.toBase64())},
                       {u"sheetId"_s, sheetId},
                       {u"receiverId"_s, receiverId}};
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(u"/cash/add"_s, body, kTimeout));
    co_return Api::readObject(reply, kActionRule)
        .map([](const QJsonObject &answer) {
            return CashAdded{readId(answer.value(u"id")), Api::asFlag(answer.value(u"signFailed"))};
        })
        .map_error(withBalance);
}

QCoro::Task<Api::Result<CashSalaryRead>> salary(QString actor, qint64 sheetId)
{
    const Api::Reply reply = co_await getAsActor(u"/cash/salary/"_s + id(sheetId), actor);
    co_return Api::readObject(reply, kLoadRule)
        .and_then([&reply](const QJsonObject &answer) -> Api::Result<CashSalaryRead> {
            auto rows = readRecords<CashSalaryRow>(answer.value(u"rows"));
            // Rows that do not read fail the call, since an empty list would look like a sheet
            // with nobody on it.
            if (!rows)
                return Api::fail(Api::malformed(reply, kLoadRule));
            // The head is not checked: a missing one reaches CashSheet::fromJson as an empty
            // object.
            return CashSalaryRead{CashSheet::fromJson(answer.value(u"sheet").toObject()), std::move(*rows),
                                  Api::asFlag(answer.value(u"allClosed"))};
        });
}

QCoro::Task<Api::Result<SalaryDetail>> salaryDetail(QString actor, qint64 sheetId, qint64 empId)
{
    // Sheet 12 and employee 7 give /cash/salary/12/emp/7.
    const QString path = u"/cash/salary/"_s + id(sheetId) + u"/emp/"_s + id(empId);
    const Api::Reply reply = co_await getAsActor(path, actor);
    co_return Api::readObject(reply, kActionRule)
        .and_then([&reply](const QJsonObject &answer) -> Api::Result<SalaryDetail> {
            // A breakdown of another shape is not a breakdown with nothing in it.
            const QJsonValue detail = answer.value(u"detail");
            // Absent and null both pass and are read below as an empty object; a list, a string or
            // a number is refused.
            if (!detail.isObject() && !detail.isNull() && !detail.isUndefined())
                return Api::fail(Api::unreadable(reply, kActionRule));
            return SalaryDetail::fromJson(detail.toObject());
        });
}

// One request serves both directions: reopen false asks to close the employee's line, true to open
// it again. The result carries only whether the whole sheet is closed, so the lines themselves
// have to be read again through salary.
QCoro::Task<Api::Result<CashSalaryClosed>> salaryClose(Api::Flight &flight, QString actor, qint64 sheetId,
                                                       qint64 empId, bool reopen)
{
    Api::JsonBody body{
        {u"actorEmail"_s, actor}, {u"sheetId"_s, sheetId}, {u"empId"_s, empId}, {u"reopen"_s, reopen}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/cash/salary/close"_s, body, kTimeout));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kActionRule);
    co_return answer.map(
        [](const QJsonObject &closed) { return CashSalaryClosed{Api::asFlag(closed.value(u"allClosed"))}; });
}

// Can take two calls. The first goes with wipePaid false; if the server refuses it with
// confirm_wipe, that refusal comes back as a successful result with wipeAsked set, so the caller
// can put the question. The second goes with wipePaid true, and then the same code is an ordinary
// failure.
QCoro::Task<Api::Result<CashSalaryReturned>> salaryReject(Api::Flight &flight, QString actor, int year,
                                                          int month, QString reason, bool wipePaid)
{
    Api::JsonBody body{{u"actorEmail"_s, actor},
                       {u"year"_s, year},
                       {u"month"_s, month},
                       {u"reason"_s, reason},
                       {u"wipePaid"_s, wipePaid}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/cash/salary/reject"_s, body, kTimeout));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kActionRule);
    // Only a return not yet confirmed is asked about; a confirmed one refused so is refused.
    const bool asked = !answer && !wipePaid && answer.error().code == u"confirm_wipe";
    // Past this point answer either holds a value or is the confirm_wipe refusal, and the
    // dereference below relies on that.
    if (!answer && !asked)
        co_return Api::fail(answer.error());
    // For a question, the rows and sums come from the body of the refusal itself.
    co_return returnedFrom(asked ? answer.error().answer : *answer, asked);
}

// The actor is escaped because a character such as & or + would otherwise be taken as part of the
// query's own syntax.
QString signUrl(const QString &actor, qint64 opId)
{
    return Api::urlText(u"/cash/sign/"_s + id(opId) + u"?actor="_s + Api::uriComponent(actor));
}

// A good reply here is picture data, not JSON, so only its status is checked before decoding and
// no ReadRule is involved.
QCoro::Task<Api::Result<QImage>> signImage(QString actor, qint64 opId)
{
    const Api::Reply reply = co_await Api::getUrl(QUrl(signUrl(actor, opId)), kTimeout);
    co_return Api::readStatus(reply).and_then([&reply]() -> Api::Result<QImage> {
        QImage image = QImage::fromData(reply.body);
        // Bytes Qt cannot decode, an empty body among them, give a null image; it is told as a
        // failure instead of being shown as a blank signature.
        if (image.isNull())
            return Api::fail(Api::unreadable(reply));
        return image;
    });
}

namespace {

// One table for loading, opening and posting; the three functions that read it differ only in
// their fallback for a code it lacks.
const QHash<QString, QString> &errorTexts()
{
    // Kept inside the function so that it is built on first use. The rules at the top of the file
    // call the text functions while namespace constants are still being initialised, and a table
    // declared as a constant down here would not exist yet.
    static const QHash<QString, QString> texts{
        {u"no_permission"_s, u"Нет права вести кассу."_s},
        {u"no_sheet"_s, u"Ведомость не найдена — возможно, её удалили."_s},
        {u"already"_s, u"По этому человеку выплата уже закрыта."_s},
        {u"confirm_wipe"_s, u"По этому месяцу уже выдавали деньги — нужно подтверждение."_s},
        {u"nothing"_s, u"Возвращать нечего: закрытых табелей за этот месяц нет."_s},
        {u"no_receiver"_s, u"Выберите, кто получает деньги."_s},
        {u"need_reason"_s, u"Напишите, за что вносятся или выдаются деньги."_s},
        {u"tab_submitted"_s, u"Табель по этому месяцу уже сдан, премируйте человека в другом месяце."_s},
        {u"bad_pay_month"_s, u"Укажите месяц, за который идут деньги."_s},
        {u"bad_amount"_s, u"Сумма набрана непонятно. Можно с пробелами и копейками: 1 500 или 1500,50"_s},
        {u"no_employee"_s, u"Выберите сотрудника."_s},
        {u"no_money"_s,
         u"В кассе столько нет. Проверьте остаток: расход больше того, что в кассе, провести нельзя."_s},
        {u"bad_date"_s, u"Дата операции указана неверно."_s},
        {u"need_sign"_s, u"Нужна подпись сотрудника: без неё операция не проводится."_s},
        {u"bad_sign"_s, u"Нужна подпись сотрудника: без неё операция не проводится."_s},
    };
    return texts;
}

} // namespace

QString errorText(const QString &code)
{
    // An empty code lands on the fallback too, which kActionRule uses for its general failure.
    return errorTexts().value(code, u"Не удалось внести операцию."_s);
}

QString loadErrorText(const QString &code)
{
    // The fallback of the table speaks of a posting; a load refused for a reason the table does not know
    // posted nothing and must not say it did.
    return errorTexts().value(code, u"Не удалось загрузить данные кассы."_s);
}

QString openErrorText(const QString &code)
{
    // A known code such as no_sheet reads the same as elsewhere; only an unknown one is told as a
    // failed opening.
    return errorTexts().value(code, u"Не удалось открыть ведомость авансов."_s);
}

// Tells whether the desk has an advance sheet for the month, and if so writes its id to found,
// which must not be null. A sheet that was there before counts as well. When there is none, found
// keeps its value.
Api::DoneLook sheetOpenedLook(QString actor, int year, int month, std::shared_ptr<qint64> found)
{
    // The captures live in the returned function object, not in the coroutine it starts, and are
    // used again after the wait. The look must therefore stay alive until its task has finished.
    // The same holds for the looks below.
    return [actor, year, month, found]() -> QCoro::Task<Api::Result<bool>> {
        // Only the sheets are needed here, so no period is given for the operations.
        const Api::Result<CashState> read = co_await state(actor, QString(), QString());
        co_return read.map([&](const CashState &desk) {
            for (const CashSheet &sheet : desk.sheets) {
                if (!sheet.isSalary() && sheet.year == year && sheet.month == month) {
                    *found = sheet.id;
                    return true;
                }
            }
            return false;
        });
    };
}

Api::DoneLook postedLook(CashPosting sent)
{
    // Worked out when the look is made, not when it runs: one made on the 10th reads from the 9th,
    // even if it is run after midnight.
    const QString from = CashText::ymd(QDate::currentDate().addDays(-kLookBackDays));
    return [sent, from]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<CashState> read = co_await state(sent.actor, from, QString());
        // A failed read stays a failure. False means something else: the desk was read and the
        // posting is not among its operations.
        co_return read.map([&sent](const CashState &desk) { return holdsPosting(desk, sent); });
    };
}

// known has to hold the ids of the payouts that were on the sheet before the payment was sent; a
// payout outside it with the same reason is taken for the new one. The reason is compared exactly,
// without the trimming holdsPosting does.
Api::DoneLook advancePaidLook(QString actor, qint64 sheetId, QString reason, QSet<qint64> known)
{
    return [actor, sheetId, reason, known]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<CashSheetRead> read = co_await sheet(actor, sheetId);
        co_return read.map([&](const CashSheetRead &advances) {
            return std::any_of(advances.payouts.cbegin(), advances.payouts.cend(), [&](const CashOp &op) {
                return !known.contains(op.id) && op.reason == reason;
            });
        });
    };
}

// Judges by the employee's paid total, with before and paying both in kopecks. With 500000 paid
// before and 200000 being paid, a total of 700000 or more answers true and 650000 answers false.
Api::DoneLook salaryPaidLook(QString actor, qint64 sheetId, qint64 empId, qint64 before, qint64 paying)
{
    return [actor, sheetId, empId, before, paying]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<CashSalaryRead> read = co_await salary(actor, sheetId);
        co_return read.map([&](const CashSalaryRead &salaries) {
            return std::any_of(salaries.rows.cbegin(), salaries.rows.cend(), [&](const CashSalaryRow &line) {
                // A line without a paid sum gives no figure and cannot match; it is not counted as
                // zero.
                const std::optional<qint64> now = line.paid ? kopecksOf(*line.paid) : std::nullopt;
                return line.empId == empId && now && *now >= before + paying;
            });
        });
    };
}

// closed is the state looked for, so the same check serves a closing (true) and a reopening
// (false). An employee with no line on the sheet gives false in both cases.
Api::DoneLook salaryClosedLook(QString actor, qint64 sheetId, qint64 empId, bool closed)
{
    return [actor, sheetId, empId, closed]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<CashSalaryRead> read = co_await salary(actor, sheetId);
        co_return read.map([&](const CashSalaryRead &sheet) {
            return std::any_of(sheet.rows.cbegin(), sheet.rows.cend(), [&](const CashSalaryRow &line) {
                return line.empId == empId && line.closed == closed;
            });
        });
    };
}

} // namespace CashApi

#include "finance/cash_api.h"

#include "core/net/answer_object.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_list.h"
#include "finance/cash_text.h"
#include "shared/money.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace CashApi {
namespace {

constexpr auto kTimeout = std::chrono::seconds(25);

// The desk's answer calls a refusal that names no code by the code "error".
const Api::AnswerRule kCodeless{.missingCode = QStringLiteral("error")};

// An action, and the breakdown opened from a salary line, tell a failed exchange as the general failure.
QString actionFailure(const Api::Reply &)
{
    return errorText({});
}

// Opening a sheet posts nothing: a failed exchange is told as the opening's, with the failure's own words.
QString openFailure(const Api::Reply &reply)
{
    return openErrorText({}) + u' ' + Api::failureText(reply);
}

// A list key that is missing, null or an array of objects only.
bool objectsOrNothing(const QJsonValue &rows)
{
    if (rows.isUndefined() || rows.isNull())
        return true;
    const QJsonArray list = rows.toArray();
    return rows.isArray() &&
           std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isObject(); });
}

// An accepted load whose lists do not read.
ActionResult unreadableLoad()
{
    return ActionResult::failed(true, loadErrorText({}));
}

QString id(qint64 value)
{
    return QString::number(value);
}

} // namespace

QCoro::Task<CashState> state(QString actor, QString from, QString to)
{
    Api::QueryItems query{{u"actor"_s, actor}};
    if (!from.isEmpty())
        query.append({u"from"_s, from});
    if (!to.isEmpty())
        query.append({u"to"_s, to});
    const Api::AnswerObject answer =
        co_await Api::getObject(u"/cash/state"_s, query, kTimeout, Api::failureText);
    const ActionResult outcome = ActionResult::of(answer, loadErrorText, kCodeless);
    if (!outcome.ok)
        co_return CashState{outcome};
    auto state = CashState::fromJson(answer.object);
    // An accepted answer of the wrong shape names no refusal: it reads as the code-less one, and so empties
    // the desk as a refusal does.
    if (!state)
        co_return CashState{
            ActionResult::refused(kCodeless.missingCode, loadErrorText(kCodeless.missingCode))};
    static_cast<ActionResult &>(*state) = outcome;
    co_return *state;
}

QCoro::Task<CashSheetRead> sheet(QString actor, qint64 sheetId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    const Api::AnswerObject answer =
        co_await Api::getObject(u"/cash/sheet/"_s + id(sheetId), query, kTimeout, Api::failureText);
    CashSheetRead read{ActionResult::of(answer, loadErrorText)};
    if (!read.ok)
        co_return read;
    const QJsonValue rows = answer.object.value(u"rows");
    const QJsonValue names = answer.object.value(u"names");
    if (!objectsOrNothing(rows) || !(names.isUndefined() || names.isNull() || names.isObject()))
        co_return CashSheetRead{unreadableLoad()};
    const QJsonObject head = answer.object.value(u"sheet").toObject();
    read.named = !head.isEmpty();
    read.month = CashText::monthName(head.value(u"month")) + u' ' + Api::asText(head.value(u"year"));
    for (const QJsonValue row : rows.toArray())
        read.payouts << CashOp::fromJson(row.toObject());
    read.names = cashNames(names.toObject());
    read.total = Api::asDouble(answer.object.value(u"total"));
    read.canManage = Api::asFlag(answer.object.value(u"canManage"));
    co_return read;
}

QCoro::Task<CashSheetOpened> sheetOpen(QString actor, int year, int month)
{
    Api::JsonBody body{{u"actorEmail"_s, actor}, {u"year"_s, year}, {u"month"_s, month}};
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/cash/sheet/open"_s, body, kTimeout, openFailure);
    co_return CashSheetOpened{ActionResult::of(answer, openErrorText),
                              Api::asInt(answer.object.value(u"id"))};
}

QCoro::Task<CashAdded> add(QString actor, QString amount, qint64 empId, QString kind, QString reason,
                           QByteArray signPng, qint64 sheetId, qint64 receiverId)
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
    const Api::AnswerObject answer = co_await Api::postObject(u"/cash/add"_s, body, kTimeout, actionFailure);
    co_return CashAdded{ActionResult::of(answer, errorText), Api::asInt(answer.object.value(u"id")),
                        CashText::asD(answer.object.value(u"balance")),
                        Api::asFlag(answer.object.value(u"signFailed"))};
}

QCoro::Task<CashSalaryRead> salary(QString actor, qint64 sheetId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    const Api::AnswerObject answer =
        co_await Api::getObject(u"/cash/salary/"_s + id(sheetId), query, kTimeout, Api::failureText);
    CashSalaryRead read{ActionResult::of(answer, loadErrorText)};
    if (!read.ok)
        co_return read;
    auto rows = readRecords<CashSalaryRow>(answer.object.value(u"rows"));
    if (!rows)
        co_return CashSalaryRead{unreadableLoad()};
    read.sheet = CashSheet::fromJson(answer.object.value(u"sheet").toObject());
    read.rows = std::move(*rows);
    read.allClosed = Api::asFlag(answer.object.value(u"allClosed"));
    co_return read;
}

QCoro::Task<CashSalaryDetail> salaryDetail(QString actor, qint64 sheetId, qint64 empId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    const QString path = u"/cash/salary/"_s + id(sheetId) + u"/emp/"_s + id(empId);
    const Api::AnswerObject answer = co_await Api::getObject(path, query, kTimeout, actionFailure);
    CashSalaryDetail read{ActionResult::of(answer, errorText)};
    if (read.ok)
        read.detail = SalaryDetail::fromJson(answer.object.value(u"detail").toObject());
    co_return read;
}

QCoro::Task<CashSalaryClosed> salaryClose(QString actor, qint64 sheetId, qint64 empId, bool reopen)
{
    Api::JsonBody body{
        {u"actorEmail"_s, actor}, {u"sheetId"_s, sheetId}, {u"empId"_s, empId}, {u"reopen"_s, reopen}};
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/cash/salary/close"_s, body, kTimeout, actionFailure);
    co_return CashSalaryClosed{ActionResult::of(answer, errorText),
                               Api::asFlag(answer.object.value(u"allClosed"))};
}

QCoro::Task<CashSalaryReturned> salaryReject(QString actor, int year, int month, QString reason,
                                             bool wipePaid)
{
    Api::JsonBody body{{u"actorEmail"_s, actor},
                       {u"year"_s, year},
                       {u"month"_s, month},
                       {u"reason"_s, reason},
                       {u"wipePaid"_s, wipePaid}};
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/cash/salary/reject"_s, body, kTimeout, actionFailure);
    CashSalaryReturned returned{ActionResult::of(answer, errorText)};
    returned.count = Api::asText(answer.object.value(u"count"), u"0"_s);
    returned.wiped = Api::asDouble(answer.object.value(u"wiped"));
    for (const QJsonValue row : answer.object.value(u"rows").toArray()) {
        if (row.isObject())
            returned.paidLines << CashPaidLine::fromJson(row.toObject());
    }
    returned.paid = Api::asDouble(answer.object.value(u"paid"));
    co_return returned;
}

QString signUrl(const QString &actor, qint64 opId)
{
    return Api::urlText(u"/cash/sign/"_s + id(opId) + u"?actor="_s + Api::uriComponent(actor));
}

QCoro::Task<std::optional<QImage>> signImage(QString actor, qint64 opId)
{
    const QUrl address(signUrl(actor, opId));
    const Api::Reply reply = co_await Api::getUrl(address, kTimeout);
    if (!reply.ok200())
        co_return std::nullopt;
    QImage image = QImage::fromData(reply.body);
    if (image.isNull())
        co_return std::nullopt;
    co_return image;
}

namespace {

const QHash<QString, QString> &errorTexts()
{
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
    return errorTexts().value(code, u"Не удалось открыть ведомость авансов."_s);
}

QString refusalWithBalance(const CashAdded &added)
{
    if (added.code != u"no_money")
        return added.error;
    return added.error + u"  В кассе сейчас "_s + moneyFull(added.balance) + u" ₽."_s;
}

} // namespace CashApi

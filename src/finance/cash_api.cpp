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

// An answer as it came: the server's object, or one refusing with the failure's words when the request
// itself failed.
using CashReply = Api::AnswerObject;

CashOutcome outcomeOf(const CashReply &reply)
{
    const Api::Verdict verdict = Api::readVerdict(reply.object);
    return {verdict.ok, verdict.code, reply.requestFailed};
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

QCoro::Task<CashReply> get(QString path, Api::QueryItems query)
{
    return Api::getObject(std::move(path), std::move(query), kTimeout, Api::failureText);
}

QCoro::Task<CashReply> post(QString path, Api::JsonBody body)
{
    return Api::postObject(std::move(path), std::move(body), kTimeout, Api::failureText);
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
    const CashReply reply = co_await get(u"/cash/state"_s, query);
    if (reply.requestFailed)
        co_return CashState::failed(outcomeOf(reply).code, true);
    co_return CashState::fromJson(reply.object);
}

QCoro::Task<CashSheetRead> sheet(QString actor, qint64 sheetId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    const CashReply reply = co_await get(u"/cash/sheet/"_s + id(sheetId), query);
    CashSheetRead read{outcomeOf(reply)};
    if (!read.ok)
        co_return read;
    const QJsonValue rows = reply.object.value(u"rows");
    const QJsonValue names = reply.object.value(u"names");
    if (!objectsOrNothing(rows) || !(names.isUndefined() || names.isNull() || names.isObject()))
        co_return CashSheetRead{{false, {}, false}};
    const QJsonObject head = reply.object.value(u"sheet").toObject();
    read.named = !head.isEmpty();
    read.month = CashText::monthName(head.value(u"month")) + u' ' + Api::asText(head.value(u"year"));
    for (const QJsonValue row : rows.toArray())
        read.payouts << CashOp::fromJson(row.toObject());
    read.names = cashNames(names.toObject());
    read.total = Api::asDouble(reply.object.value(u"total"));
    read.canManage = Api::asFlag(reply.object.value(u"canManage"));
    co_return read;
}

QCoro::Task<CashSheetOpened> sheetOpen(QString actor, int year, int month)
{
    Api::JsonBody body{{u"actorEmail"_s, actor}, {u"year"_s, year}, {u"month"_s, month}};
    const CashReply reply = co_await post(u"/cash/sheet/open"_s, body);
    co_return CashSheetOpened{outcomeOf(reply), Api::asInt(reply.object.value(u"id"))};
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
    const CashReply reply = co_await post(u"/cash/add"_s, body);
    co_return CashAdded{outcomeOf(reply), Api::asInt(reply.object.value(u"id")),
                        CashText::asD(reply.object.value(u"balance")),
                        Api::asFlag(reply.object.value(u"signFailed"))};
}

QCoro::Task<CashSalaryRead> salary(QString actor, qint64 sheetId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    const CashReply reply = co_await get(u"/cash/salary/"_s + id(sheetId), query);
    CashSalaryRead read{outcomeOf(reply)};
    if (!read.ok)
        co_return read;
    auto rows = readRecords<CashSalaryRow>(reply.object.value(u"rows"));
    if (!rows)
        co_return CashSalaryRead{{false, {}, false}};
    read.sheet = CashSheet::fromJson(reply.object.value(u"sheet").toObject());
    read.rows = std::move(*rows);
    read.allClosed = Api::asFlag(reply.object.value(u"allClosed"));
    co_return read;
}

QCoro::Task<CashSalaryDetail> salaryDetail(QString actor, qint64 sheetId, qint64 empId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    const CashReply reply = co_await get(u"/cash/salary/"_s + id(sheetId) + u"/emp/"_s + id(empId), query);
    CashSalaryDetail read{outcomeOf(reply)};
    if (read.ok)
        read.detail = SalaryDetail::fromJson(reply.object.value(u"detail").toObject());
    co_return read;
}

QCoro::Task<CashSalaryClosed> salaryClose(QString actor, qint64 sheetId, qint64 empId, bool reopen)
{
    Api::JsonBody body{
        {u"actorEmail"_s, actor}, {u"sheetId"_s, sheetId}, {u"empId"_s, empId}, {u"reopen"_s, reopen}};
    const CashReply reply = co_await post(u"/cash/salary/close"_s, body);
    co_return CashSalaryClosed{outcomeOf(reply), Api::asFlag(reply.object.value(u"allClosed"))};
}

QCoro::Task<CashSalaryReturned> salaryReject(QString actor, int year, int month, QString reason,
                                             bool wipePaid)
{
    Api::JsonBody body{{u"actorEmail"_s, actor},
                       {u"year"_s, year},
                       {u"month"_s, month},
                       {u"reason"_s, reason},
                       {u"wipePaid"_s, wipePaid}};
    const CashReply reply = co_await post(u"/cash/salary/reject"_s, body);
    CashSalaryReturned returned{outcomeOf(reply)};
    returned.count = Api::asText(reply.object.value(u"count"), u"0"_s);
    returned.wiped = Api::asDouble(reply.object.value(u"wiped"));
    for (const QJsonValue row : reply.object.value(u"rows").toArray()) {
        if (row.isObject())
            returned.paidLines << CashPaidLine::fromJson(row.toObject());
    }
    returned.paid = Api::asDouble(reply.object.value(u"paid"));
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

QString loadErrorText(const QString &code, bool requestFailed)
{
    // The fallback of the table speaks of a posting; a load that failed for a reason the table does not
    // know posted nothing and must not say it did.
    // A request that failed carries the failure's own words as its code: no connection, the time-out, or an
    // answer the server sent that could not be read, which is no lost connection.
    if (requestFailed)
        return code.isEmpty() ? QString::fromUtf8(Api::kNoConnection) : code;
    return errorTexts().value(code, u"Не удалось загрузить данные кассы."_s);
}

} // namespace CashApi

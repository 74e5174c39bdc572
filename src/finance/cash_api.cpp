#include "finance/cash_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "shared/money.h"

#include <QHash>

using namespace Qt::StringLiterals;

bool CashReply::ok() const
{
    return Api::readVerdict(map).ok;
}

QString CashReply::error() const
{
    return Api::readVerdict(map).code;
}

namespace CashApi {
namespace {

constexpr auto kTimeout = std::chrono::seconds(25);

CashReply replyOf(const Api::Reply &reply)
{
    if (const auto object = reply.object())
        return CashReply{*object, false};
    return CashReply{QJsonObject{{u"ok"_s, false}, {u"error"_s, Api::failureText(reply)}}, true};
}

QCoro::Task<CashReply> get(QString path, Api::QueryItems query)
{
    const QString target = Api::withQuery(path, query);
    const Api::Reply reply = co_await Api::get(target, kTimeout);
    co_return replyOf(reply);
}

QCoro::Task<CashReply> post(QString path, Api::JsonBody body)
{
    const Api::Reply reply = co_await Api::post(path, body, kTimeout);
    co_return replyOf(reply);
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
        co_return CashState::failed(reply.error(), true);
    co_return CashState::fromJson(reply.map);
}

QCoro::Task<CashReply> sheet(QString actor, qint64 sheetId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    co_return co_await get(u"/cash/sheet/"_s + id(sheetId), query);
}

QCoro::Task<CashReply> sheetOpen(QString actor, int year, int month)
{
    Api::JsonBody body{{u"actorEmail"_s, actor}, {u"year"_s, year}, {u"month"_s, month}};
    co_return co_await post(u"/cash/sheet/open"_s, body);
}

QCoro::Task<CashReply> add(QString actor, QString amount, qint64 empId, QString kind, QString reason,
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
    co_return co_await post(u"/cash/add"_s, body);
}

QCoro::Task<CashReply> salary(QString actor, qint64 sheetId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    co_return co_await get(u"/cash/salary/"_s + id(sheetId), query);
}

QCoro::Task<CashReply> salaryDetail(QString actor, qint64 sheetId, qint64 empId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    co_return co_await get(u"/cash/salary/"_s + id(sheetId) + u"/emp/"_s + id(empId), query);
}

QCoro::Task<CashReply> salaryClose(QString actor, qint64 sheetId, qint64 empId, bool reopen)
{
    Api::JsonBody body{
        {u"actorEmail"_s, actor}, {u"sheetId"_s, sheetId}, {u"empId"_s, empId}, {u"reopen"_s, reopen}};
    co_return co_await post(u"/cash/salary/close"_s, body);
}

QCoro::Task<CashReply> salaryReject(QString actor, int year, int month, QString reason, bool wipePaid)
{
    Api::JsonBody body{{u"actorEmail"_s, actor},
                       {u"year"_s, year},
                       {u"month"_s, month},
                       {u"reason"_s, reason},
                       {u"wipePaid"_s, wipePaid}};
    co_return co_await post(u"/cash/salary/reject"_s, body);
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
    if (requestFailed)
        return QString::fromUtf8(Api::kNoConnection);
    return errorTexts().value(code, u"Не удалось загрузить данные кассы."_s);
}

} // namespace CashApi

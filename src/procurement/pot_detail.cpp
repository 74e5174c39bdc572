#include "procurement/pot_detail.h"

#include "core/net/action_result.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kPotTimeout = std::chrono::seconds(30);

// The reason one statement attempt failed; empty when it gave the statement.
QString attemptError(const Api::Reply &reply, std::optional<PotDetail> &detail)
{
    if (!reply.completed)
        return QString::fromUtf8(Api::kNoConnection);
    if (reply.status == 404)
        return u"Сервер не знает этот раздел (404). Обновите серверную часть."_s;
    if (reply.status != 200)
        return u"Сервер ответил кодом %1."_s.arg(reply.status);
    const auto answer = reply.object();
    if (!answer)
        return QString::fromUtf8(Api::kNoConnection);
    if (!Api::readVerdict(*answer).ok) {
        const QString error = Api::readVerdict(*answer).code;
        return u"Сервер: "_s + (error.isEmpty() ? u"неизвестная ошибка"_s : error);
    }
    detail = PotDetail::fromJson(*answer);
    // A statement whose rows cannot be read is no statement: shown, it would hide top-ups or works.
    return detail ? QString() : u"Сервер: неизвестная ошибка"_s;
}

const ErrorMessages &changeErrors()
{
    static const ErrorMessages messages{
        {u"not_super"_s, u"Править балансы может только супер-администратор."_s},
        {u"bad_sum"_s, u"Сумма должна быть не нулевой."_s},
    };
    return messages;
}

} // namespace

PotEntry PotEntry::fromJson(const QJsonObject &json)
{
    return {.taskId = Api::asInt(json.value(u"taskId")),
            .quilmoNum = Api::asInt(json.value(u"quilmoNum")),
            .title = Api::asText(json.value(u"title")),
            .summa = Api::asDouble(json.value(u"summa")),
            .createdAt = Api::asInt(json.value(u"createdAt"))};
}

PotAdjust PotAdjust::fromJson(const QJsonObject &json)
{
    return {.id = Api::asInt(json.value(u"id")),
            .summa = Api::asDouble(json.value(u"summa")),
            .comment = Api::asText(json.value(u"comment")),
            .createdAt = Api::asInt(json.value(u"createdAt")),
            .authorName = Api::asText(json.value(u"authorName"))};
}

std::optional<PotDetail> PotDetail::fromJson(const QJsonObject &json)
{
    auto inflows = readRecords<PotEntry>(json.value(u"inflows"));
    auto outflows = readRecords<PotEntry>(json.value(u"outflows"));
    auto adjusts = readRecords<PotAdjust>(json.value(u"adjusts"));
    if (!inflows || !outflows || !adjusts)
        return std::nullopt;
    return PotDetail{.key = Api::asText(json.value(u"key")),
                     .supplier = Api::asText(json.value(u"supplier")),
                     .toppedUp = Api::asDouble(json.value(u"toppedUp")),
                     .spent = Api::asDouble(json.value(u"spent")),
                     .inWork = Api::asInt(json.value(u"inWork")),
                     .balance = Api::asDouble(json.value(u"balance")),
                     .inflows = std::move(*inflows),
                     .outflows = std::move(*outflows),
                     .adjusts = std::move(*adjusts)};
}

namespace ApiClient {

QCoro::Task<PotDetailResult> potDetail(QString key)
{
    const QStringList paths{u"/supply/pot?key="_s + Api::uriComponent(key),
                            u"/supply/pot/"_s + Api::uriComponent(key)};
    QString error;
    for (const QString &path : paths) {
        const Api::Reply reply = co_await Api::get(path, kPotTimeout);
        std::optional<PotDetail> detail;
        error = attemptError(reply, detail);
        if (detail)
            co_return PotDetailResult{std::move(detail), QString()};
    }
    co_return PotDetailResult{std::nullopt, error};
}

QCoro::Task<ActionResult> _potPost(QString path, Api::JsonBody fields, QString actorEmail)
{
    fields.add(u"actorEmail"_s, actorEmail);
    const Api::Reply reply = co_await Api::post(path, std::move(fields), kPotTimeout);
    co_return ActionResult::from(reply, changeErrors(), u"Не удалось сохранить."_s);
}

QCoro::Task<ActionResult> potAdjust(QString key, QString summa, QString comment, QString actorEmail)
{
    Api::JsonBody fields{{u"key"_s, key}, {u"summa"_s, summa}, {u"comment"_s, comment}};
    co_return co_await _potPost(u"/supply/pot/adjust"_s, std::move(fields), std::move(actorEmail));
}

QCoro::Task<ActionResult> potAdjustDelete(qint64 id, QString key, QString actorEmail)
{
    Api::JsonBody fields{{u"id"_s, id}, {u"key"_s, key}};
    co_return co_await _potPost(u"/supply/pot/adjust-delete"_s, std::move(fields), std::move(actorEmail));
}

QCoro::Task<ActionResult> potZero(QString key, QString actorEmail)
{
    Api::JsonBody fields{{u"key"_s, key}};
    co_return co_await _potPost(u"/supply/pot/zero"_s, std::move(fields), std::move(actorEmail));
}

QCoro::Task<ActionResult> potZeroAll(QString actorEmail)
{
    co_return co_await _potPost(u"/supply/pot/zero-all"_s, Api::JsonBody{}, std::move(actorEmail));
}

} // namespace ApiClient

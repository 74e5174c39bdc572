#include "procurement/pot_detail.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kPotTimeout = std::chrono::seconds(30);

// A statement attempt's refusal: an address the server does not know, another status, or the server's own
// code.
QString statementRefusal(const QString &code, int status)
{
    if (status == 404)
        return u"Сервер не знает этот раздел (404). Обновите серверную часть."_s;
    if (status != 200)
        return u"Сервер ответил кодом %1."_s.arg(status);
    return u"Сервер: "_s + (code.isEmpty() ? u"неизвестная ошибка"_s : code);
}

// Any status but 200 is refused by that status whatever the body says; a statement whose rows cannot be
// read is no statement (shown, it would hide top-ups or works) and is told as an unnamed server error.
const Api::ReadRule kStatementRule{.statusFirst = Api::StatusFirst::Refusal,
                                   .refusal = statementRefusal,
                                   .failure = Api::noAnswerText,
                                   .malformed = statementRefusal({}, 200)};

Api::Result<PotDetail> statementOf(const Api::Reply &reply)
{
    return Api::readObject(reply, kStatementRule).and_then([&reply](const QJsonObject &answer) {
        if (auto detail = PotDetail::fromJson(answer))
            return Api::Result<PotDetail>(std::move(*detail));
        return Api::Result<PotDetail>(Api::fail(Api::malformed(reply, kStatementRule)));
    });
}

const Api::ReadRule kChangeRule{
    .refusal = Api::wordedBy({{u"not_super"_s, u"Править балансы может только супер-администратор."_s},
                              {u"bad_sum"_s, u"Сумма должна быть не нулевой."_s}},
                             u"Не удалось сохранить."_s),
    .failure = Api::noAnswerText};

} // namespace

PotEntry PotEntry::fromJson(const QJsonObject &json)
{
    return {.taskId = readId(json.value(u"taskId")),
            .quilmoNum = Api::asInt(json.value(u"quilmoNum")),
            .title = Api::asText(json.value(u"title")),
            .summa = Api::readMoney(json.value(u"summa")),
            .createdAt = Api::asInt(json.value(u"createdAt"))};
}

PotAdjust PotAdjust::fromJson(const QJsonObject &json)
{
    return {.id = readId(json.value(u"id")),
            .summa = Api::readMoney(json.value(u"summa")),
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
                     .toppedUp = Api::readMoney(json.value(u"toppedUp")),
                     .spent = Api::readMoney(json.value(u"spent")),
                     .inWork = Api::asInt(json.value(u"inWork")),
                     .balance = Api::readMoney(json.value(u"balance")),
                     .inflows = std::move(*inflows),
                     .outflows = std::move(*outflows),
                     .adjusts = std::move(*adjusts)};
}

namespace ApiClient {

QCoro::Task<Api::Result<PotDetail>> potDetail(QString key)
{
    const Api::Reply first = co_await Api::get(u"/supply/pot?key="_s + Api::uriComponent(key), kPotTimeout);
    if (auto detail = statementOf(first))
        co_return detail;
    const Api::Reply second = co_await Api::get(u"/supply/pot/"_s + Api::uriComponent(key), kPotTimeout);
    co_return statementOf(second);
}

QCoro::Task<Api::Result<>> _potPost(QString path, Api::JsonBody fields, QString actorEmail)
{
    fields.add(u"actorEmail"_s, actorEmail);
    co_return co_await Api::postAction(path, std::move(fields), kPotTimeout, kChangeRule);
}

QCoro::Task<Api::Result<>> potAdjust(QString key, QString summa, QString comment, QString actorEmail)
{
    Api::JsonBody fields{{u"key"_s, key}, {u"summa"_s, summa}, {u"comment"_s, comment}};
    co_return co_await _potPost(u"/supply/pot/adjust"_s, std::move(fields), std::move(actorEmail));
}

QCoro::Task<Api::Result<>> potAdjustDelete(qint64 id, QString key, QString actorEmail)
{
    Api::JsonBody fields{{u"id"_s, id}, {u"key"_s, key}};
    co_return co_await _potPost(u"/supply/pot/adjust-delete"_s, std::move(fields), std::move(actorEmail));
}

QCoro::Task<Api::Result<>> potZero(QString key, QString actorEmail)
{
    Api::JsonBody fields{{u"key"_s, key}};
    co_return co_await _potPost(u"/supply/pot/zero"_s, std::move(fields), std::move(actorEmail));
}

QCoro::Task<Api::Result<>> potZeroAll(QString actorEmail)
{
    co_return co_await _potPost(u"/supply/pot/zero-all"_s, Api::JsonBody{}, std::move(actorEmail));
}

} // namespace ApiClient

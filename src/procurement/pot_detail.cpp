/*
 * Reads a supplier's balance statement and sends changes to it. Answers pass through a read rule
 * that puts failures into words, and a good statement becomes plain structs. The changes share
 * _potPost and its rule. The looks at the end return callables that read the server anew and tell
 * whether a change can be seen there, judging by the data itself and not by the answer to the
 * change.
 */
#include "procurement/pot_detail.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"
#include "core/records/supplier_pot.h"

using namespace Qt::StringLiterals;

namespace {

// Counts for each request by itself, so a statement read at both of its addresses can take twice
// as long.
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
    // The body is taken apart only once the rule has let the answer through. Unreadable rows then
    // become a failure worded by the same rule.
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

// One shape serves both inflows and outflows; the list an entry stands in tells its direction.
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
    // One unreadable list rejects the whole statement. A single unreadable sum does not: it stays
    // marked as unread in its own field.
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

// Asks with the key as a query parameter first, then with the key in the path. Whatever made the
// first attempt fail leads to the second, and if both fail the caller gets the second one's error.
QCoro::Task<Api::Result<PotDetail>> potDetail(QString key)
{
    // The key is escaped, as characters such as "&" or "/" in it would change the address.
    const Api::Reply first = co_await Api::get(u"/supply/pot?key="_s + Api::uriComponent(key), kPotTimeout);
    if (auto detail = statementOf(first))
        co_return detail;
    const Api::Reply second = co_await Api::get(u"/supply/pot/"_s + Api::uriComponent(key), kPotTimeout);
    co_return statementOf(second);
}

// The one way out for the changes here, so they are all sent on the caller's flight and their
// refusals are worded alike.
QCoro::Task<Api::Result<>> _potPost(Api::Flight &flight, Api::ActionRequest request)
{
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kChangeRule);
}

// The sum travels as text, so its decimals reach the server exactly as written.
QCoro::Task<Api::Result<>> potAdjust(Api::Flight &flight, QString key, QString summa, QString comment,
                                     QString actorEmail)
{
    const Api::JsonBody fields{
        {u"key"_s, key}, {u"summa"_s, summa}, {u"comment"_s, comment}, {u"actorEmail"_s, actorEmail}};
    co_return co_await _potPost(flight,
                                Api::ActionRequest::post(u"/supply/pot/adjust"_s, fields, kPotTimeout));
}

QCoro::Task<Api::Result<>> potAdjustDelete(Api::Flight &flight, qint64 id, QString key, QString actorEmail)
{
    const Api::JsonBody fields{{u"id"_s, id}, {u"key"_s, key}, {u"actorEmail"_s, actorEmail}};
    co_return co_await _potPost(
        flight, Api::ActionRequest::post(u"/supply/pot/adjust-delete"_s, fields, kPotTimeout));
}

QCoro::Task<Api::Result<>> potZero(Api::Flight &flight, QString key, QString actorEmail)
{
    // No balance figure is sent, only whose balance it is and who asks.
    const Api::JsonBody fields{{u"key"_s, key}, {u"actorEmail"_s, actorEmail}};
    co_return co_await _potPost(flight, Api::ActionRequest::post(u"/supply/pot/zero"_s, fields, kPotTimeout));
}

QCoro::Task<Api::Result<>> potZeroAll(Api::Flight &flight, QString actorEmail)
{
    const Api::JsonBody fields{{u"actorEmail"_s, actorEmail}};
    co_return co_await _potPost(flight,
                                Api::ActionRequest::post(u"/supply/pot/zero-all"_s, fields, kPotTimeout));
}

namespace {

// One read of the statement and what `shows` makes of it.
template <typename Shows> Api::DoneLook statementLook(QString key, Shows shows)
{
    // The key and the test are copied into the callable, which is run after this function has
    // returned.
    return [key, shows]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<PotDetail> detail = co_await potDetail(key);
        // A failed read stays a failure and is not turned into "not done": false means that the
        // statement was read and does not show the change.
        co_return detail.map([&shows](const PotDetail &read) { return bool(shows(read)); });
    };
}

bool zeroed(const Api::Read<double> &figure)
{
    // A balance that could not be read is not taken for zero.
    return figure && *figure == 0;
}

} // namespace

Api::DoneLook potAdjustedLook(QString key, QList<qint64> known, QString summa, QString comment)
{
    return statementLook(std::move(key), [known, summa, comment](const PotDetail &detail) {
        const double sent = summa.toDouble();
        // Looks for an adjustment with an id not known beforehand and with the same sum and
        // comment. Without the check of ids, an older adjustment with equal contents would pass
        // for the new one. Sums are compared in whole kopecks, -5000.50 as -500050, so tiny
        // differences between doubles do not matter.
        return std::any_of(detail.adjusts.cbegin(), detail.adjusts.cend(), [&](const PotAdjust &adjust) {
            return !known.contains(adjust.id) && adjust.summa &&
                   qRound64(*adjust.summa * 100) == qRound64(sent * 100) && adjust.comment == comment;
        });
    });
}

Api::DoneLook potAdjustRemovedLook(QString key, qint64 id)
{
    return statementLook(std::move(key), [id](const PotDetail &detail) {
        // True for an empty list too: the last adjustment removed leaves none.
        return std::none_of(detail.adjusts.cbegin(), detail.adjusts.cend(),
                            [id](const PotAdjust &adjust) { return adjust.id == id; });
    });
}

Api::DoneLook potZeroedLook(QString key)
{
    // A balance counted anew from now holds nothing from before.
    return statementLook(std::move(key), [](const PotDetail &detail) {
        // The balance alone proves nothing: an inflow of 500 and an outflow of 500 also give 0, so
        // the lists have to be empty as well.
        return detail.inflows.isEmpty() && detail.outflows.isEmpty() && detail.adjusts.isEmpty() &&
               zeroed(detail.balance);
    });
}

Api::DoneLook potsZeroedLook()
{
    // Reads the list of pots instead of a statement, since all the balances are in question.
    return []() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<SupplierPot>> pots = co_await supplierPots();
        co_return pots.map([](const QList<SupplierPot> &read) {
            // A single balance that is unreadable or not zero makes this false; an empty list
            // makes it true.
            return std::all_of(read.cbegin(), read.cend(),
                               [](const SupplierPot &pot) { return zeroed(pot.balance); });
        });
    };
}

} // namespace ApiClient

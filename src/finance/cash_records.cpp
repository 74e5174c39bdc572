/*
 * Turns the desk's JSON answers into plain records and login names into the names shown. Sums are
 * kept as Api::Read values, so an amount that did not read can be told from a zero by whoever
 * shows it. One record is filled field by field, while a whole desk answer is refused when one of
 * its lists or its names map has the wrong form.
 */
#include "finance/cash_records.h"

#include "core/net/api_json.h"
#include "core/net/read_left_out.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

CashOp CashOp::fromJson(const QJsonObject &json)
{
    CashOp op;
    op.id = readId(json.value(u"id"));
    op.kind = Api::asText(json.value(u"kind"), u"in"_s);
    op.empFio = Api::asText(json.value(u"empFio"));
    op.receiverFio = Api::asText(json.value(u"receiverFio"));
    op.reason = Api::asText(json.value(u"reason"));
    op.amount = Api::readMoney(json.value(u"amount"));
    op.createdAt = Api::asInt(json.value(u"createdAt"));
    op.createdBy = Api::asText(json.value(u"createdBy"));
    op.hasSign = Api::asFlag(json.value(u"hasSign"));
    return op;
}

CashSheet CashSheet::fromJson(const QJsonObject &json)
{
    CashSheet sheet;
    sheet.id = readId(json.value(u"id"));
    sheet.year = Api::asInt(json.value(u"year"));
    sheet.month = Api::asInt(json.value(u"month"));
    sheet.total = Api::readMoney(json.value(u"total"));
    sheet.count = Api::asInt(json.value(u"count"));
    sheet.lastAt = Api::asInt(json.value(u"lastAt"));
    sheet.createdAt = Api::asInt(json.value(u"createdAt"));
    sheet.kind = Api::asText(json.value(u"kind"), u"advance"_s);
    return sheet;
}

CashPaidLine CashPaidLine::fromJson(const QJsonObject &json)
{
    // The values go in by position, so their order must follow the fields of CashPaidLine.
    return {Api::asText(json.value(u"fio")), Api::readMoney(json.value(u"amount"))};
}

QHash<QString, QString> cashNames(const QJsonObject &json)
{
    QHash<QString, QString> names;
    for (auto it = json.begin(); it != json.end(); ++it)
        names.insert(it.key(), Api::asText(it.value()));
    return names;
}

std::optional<CashState> CashState::fromJson(const QJsonObject &json)
{
    const auto ops = readRecords<CashOp>(json.value(u"ops"));
    const auto sheets = readRecords<CashSheet>(json.value(u"sheets"));
    const QJsonValue names = json.value(u"names");
    // A names map that is left out or null counts as empty, and logins are then shown as they are.
    // Another type, such as an array, refuses the whole answer.
    const bool namesOk = names.isObject() || names.isNull() || names.isUndefined();
    if (!ops || !sheets || !namesOk)
        return std::nullopt;
    CashState state;
    state.ops = *ops;
    state.sheets = *sheets;
    state.balance = Api::readMoney(json.value(u"balance"));
    state.totalIn = Api::readMoney(json.value(u"totalIn"));
    state.totalOut = Api::readMoney(json.value(u"totalOut"));
    state.canManage = Api::asFlag(json.value(u"canManage"));
    state.names = cashNames(names.toObject());
    return state;
}

// The map is searched by the trimmed, lower-case login, so its keys must be lower case: " Kassa1 "
// looks up "kassa1". Without a stored name the result is "Kassa1", with the capital kept.
QString cashNameOf(const QHash<QString, QString> &names, const QString &login)
{
    const QString trimmed = login.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString stored = names.value(trimmed.toLower());
    return stored.trimmed().isEmpty() ? trimmed : stored;
}

QString CashState::nameOf(const QString &login) const
{
    return cashNameOf(names, login);
}

CashSalaryRow CashSalaryRow::fromJson(const QJsonObject &json)
{
    CashSalaryRow row;
    row.empId = readId(json.value(u"empId"));
    row.fio = Api::asText(json.value(u"fio"));
    row.dept = Api::asText(json.value(u"dept"));
    // Both carries are read through noneWhenLeftOut(), unlike the other sums, because a line may
    // come without a carry and that is not the same as one that did not read.
    row.carryIn = Api::noneWhenLeftOut(json.value(u"carryIn"), Api::readMoney);
    row.toPay = Api::readMoney(json.value(u"toPay"));
    row.paid = Api::readMoney(json.value(u"paid"));
    row.left = Api::readMoney(json.value(u"left"));
    row.note = Api::asText(json.value(u"note"));
    row.closed = Api::asFlag(json.value(u"closed"));
    row.closedBy = Api::asText(json.value(u"closedBy"));
    row.carryOut = Api::noneWhenLeftOut(json.value(u"carryOut"), Api::readMoney);
    return row;
}

/*
 * Fetches the suppliers' prepayment balances and reads each JSON entry of "pots" into a
 * SupplierPot.
 */
#include "core/records/supplier_pot.h"

#include "core/net/api_base.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {
constexpr auto kPotsTimeout = std::chrono::seconds(30);
} // namespace

SupplierPot SupplierPot::fromJson(const QJsonObject &json)
{
    SupplierPot pot;
    pot.key = Api::asText(json.value(u"key"));
    pot.supplier = Api::asText(json.value(u"supplier"));
    pot.toppedUp = Api::readMoney(json.value(u"toppedUp"));
    pot.spent = Api::readMoney(json.value(u"spent"));
    pot.inWork = Api::asInt(json.value(u"inWork"));
    // Taken from the answer as it stands, not worked out as toppedUp minus spent, so the three
    // sums are read independently of each other.
    pot.balance = Api::readMoney(json.value(u"balance"));
    return pot;
}

QCoro::Task<Api::Result<QList<SupplierPot>>> ApiClient::supplierPots()
{
    const Api::Reply reply = co_await Api::get(u"/supply/pots"_s, kPotsTimeout);
    co_return readList<SupplierPot>(reply, u"pots");
}

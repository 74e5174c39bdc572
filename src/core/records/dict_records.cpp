/*
 * Turns the server's JSON objects into dictionary, employee and project records, and picks the
 * list of choices for a form or search field by its key. Records are read member by member through
 * the shared readers: number ids go through readId, while an employee's id stays text. The option
 * lists are plain data that the owner of a SearchDicts fills in, and forField only chooses among
 * them.
 */
#include "core/records/dict_records.h"

#include "core/net/api_json.h"
#include "core/records/currency.h"
#include "core/records/record_id.h"
#include "core/records/supplier_index.h"

using namespace Qt::StringLiterals;

DictItem DictItem::fromJson(const QJsonObject &json)
{
    return {
        .id = readId(json.value(u"id")),
        .name = Api::asText(json.value(u"name")),
        .inn = Api::asText(json.value(u"inn")),
        .fullName = Api::asText(json.value(u"fullName")),
    };
}

Employee Employee::fromJson(const QJsonObject &json)
{
    return {
        .id = Api::asText(json.value(u"id")),
        .name = Api::asText(json.value(u"name")),
        .email = Api::asText(json.value(u"email")),
    };
}

bool ProektItem::isClient() const
{
    return subtype == u"client";
}

bool ProektItem::isSpec() const
{
    return subtype == u"spec";
}

ProektItem ProektItem::fromJson(const QJsonObject &json)
{
    return {
        .id = readId(json.value(u"id")),
        .num = Api::asText(json.value(u"num")),
        .subtype = Api::asText(json.value(u"subtype")),
        .typeLabel = Api::asText(json.value(u"typeLabel")),
        .label = Api::asText(json.value(u"label")),
        .parentId = readId(json.value(u"parentId")),
        .parentNum = Api::asText(json.value(u"parentNum")),
        .parentLost = Api::asFlag(json.value(u"parentLost")),
    };
}

// Only "currency" gets its options from this object's own lists here; payers, projects and the
// rest stay empty until filled.
SearchDicts SearchDicts::localOnly()
{
    SearchDicts dicts;
    dicts.currencyCodes = Currency::codes();
    return dicts;
}

QStringList SearchDicts::forField(const QString &key) const
{
    if (key == u"zakazchik")
        return zakazchiki;
    if (key == u"supplier" || key == u"postavshchik")
        return postavshchiki;
    if (key == u"prioritet")
        return prioritety;
    if (key == u"proekt")
        return proekty;
    if (key == u"specProekt")
        return specProekty;
    // These options come from ApiClient, not from a list held here, so even a localOnly() object
    // passes on whatever it has.
    if (key == u"supplierInn" || key == u"postavshchikInn")
        return ApiClient::supplierInnOptions();
    if (key == u"author" || key == u"assignee")
        return employeeNames;
    if (key == u"currency")
        return currencyCodes;
    if (key == u"payer")
        return payers;
    return {};
}

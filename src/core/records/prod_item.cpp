#include "core/records/prod_item.h"

#include "core/net/api_json.h"

using namespace Qt::StringLiterals;

ProdItem ProdItem::fromJson(const QJsonObject &json)
{
    ProdItem item;
    item.pp = Api::asText(json.value(u"pp"_s));
    item.name = Api::asText(json.value(u"name"_s));
    item.designation = Api::asText(json.value(u"designation"_s));
    item.qty = Api::asDouble(json.value(u"qty"_s));
    item.unit = Api::asText(json.value(u"unit"_s));
    item.material = Api::asText(json.value(u"material"_s));
    item.thickness = Api::asText(json.value(u"thickness"_s));
    item.dxfId = Api::asInt(json.value(u"dxfId"_s));
    return item;
}

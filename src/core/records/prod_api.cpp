#include "core/records/prod_api.h"

#include "core/net/api_base.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {
constexpr auto kItemsTimeout = std::chrono::seconds(30);
} // namespace

QString ApiClient::prodFileUrl(qint64 id)
{
    return Api::urlText(u"/prod/file/"_s + QString::number(id));
}

QCoro::Task<QList<ProdItem>> ApiClient::prodSupplyTaskItems(qint64 supplyTaskId)
{
    const Api::Reply reply = co_await Api::get(
        u"/prod/supply-task/"_s + QString::number(supplyTaskId) + u"/items"_s, kItemsTimeout);
    const auto answer = reply.object200();
    if (!answer || !Api::asFlag(answer->value(u"ok")))
        co_return {};
    co_return readRecords<ProdItem>(answer->value(u"items")).value_or(QList<ProdItem>{});
}

#include "core/records/prod_api.h"

#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

QString ApiClient::prodFileUrl(qint64 id)
{
    return Api::urlText(u"/prod/file/"_s + QString::number(id));
}

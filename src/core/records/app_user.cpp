#include "core/records/app_user.h"

#include "core/net/api_json.h"

using namespace Qt::StringLiterals;

AppUser AppUser::fromJson(const QJsonObject &entry)
{
    AppUser user;
    user.id = Api::asText(entry.value(u"id"));
    user.email = Api::asText(entry.value(u"email"));
    user.realName = Api::asText(entry.value(u"real_name"));
    user.allowed = Api::asFlag(entry.value(u"allowed"));
    readRightFlags(user, entry);
    user.firstName = Api::asText(entry.value(u"first_name"));
    user.lastName = Api::asText(entry.value(u"last_name"));
    return user;
}

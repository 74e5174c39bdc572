/*
 * Reads one user entry into an AppUser, passing its flags through the member readFlag, so that the
 * key of a flag that does not read lands in unread.
 */
#include "core/records/app_user.h"

#include "core/net/api_json.h"
#include "core/net/read_value.h"

using namespace Qt::StringLiterals;

bool AppUser::readFlag(const QJsonObject &entry, const QString &key)
{
    const Api::Read<bool> read = Api::readFlag(entry.value(key));
    if (!read)
        unread << key;
    return read && *read;
}

AppUser AppUser::fromJson(const QJsonObject &entry)
{
    AppUser user;
    user.id = Api::asText(entry.value(u"id"));
    user.email = Api::asText(entry.value(u"email"));
    user.realName = Api::asText(entry.value(u"real_name"));
    user.allowed = user.readFlag(entry, u"allowed"_s);
    // Pairs of a JSON key and a member pointer let one loop fill the flags the table lists.
    for (const auto &[key, field] : kRightKeys)
        user.*field = user.readFlag(entry, QString::fromLatin1(key));
    user.firstName = Api::asText(entry.value(u"first_name"));
    user.lastName = Api::asText(entry.value(u"last_name"));
    return user;
}

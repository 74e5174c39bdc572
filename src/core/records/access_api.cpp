#include "core/records/access_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kAccessTimeout = std::chrono::seconds(20);

struct ListedUser
{
    AppUser user;
    static ListedUser fromJson(const QJsonObject &entry)
    {
        ListedUser listed{AppUser::fromJson(entry)};
        listed.user.isSuper = Api::asFlag(entry.value(u"is_super"));
        return listed;
    }
};

Api::JsonBody setBody(const QString &actorEmail, const QString &userId, const QString &field, bool value)
{
    return Api::JsonBody{
        {u"actorEmail"_s, actorEmail}, {u"userId"_s, userId}, {u"field"_s, field}, {u"value"_s, value}};
}

} // namespace

namespace ApiClient {

QCoro::Task<ListRead<AppUser>> fetchAccessUsers(QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const Api::Reply reply = co_await Api::post(u"/access/users"_s, body, kAccessTimeout);
    const auto listed = acceptedRecords<ListedUser>(reply.object200(), u"users");
    if (!listed)
        co_return failedRead<ListRead<AppUser>>();
    ListRead<AppUser> users;
    users.items.reserve(listed->size());
    for (const ListedUser &entry : *listed)
        users.items << entry.user;
    co_return users;
}

QCoro::Task<Api::Verdict> setAccess(QString actorEmail, QString userId, QString field, bool value)
{
    const Api::JsonBody body = setBody(actorEmail, userId, field, value);
    const Api::Reply reply = co_await Api::post(u"/access/set"_s, body, kAccessTimeout);
    co_return Api::readVerdict(reply.object());
}

} // namespace ApiClient

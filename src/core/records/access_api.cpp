#include "core/records/access_api.h"

#include "core/net/answer_reader.h"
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
        listed.user.isSuper = listed.user.readFlag(entry, u"is_super"_s);
        return listed;
    }
    const QString &recordKey() const { return user.id; }
};

Api::JsonBody setBody(const QString &actorEmail, const QString &userId, const QString &field, bool value)
{
    return Api::JsonBody{
        {u"actorEmail"_s, actorEmail}, {u"userId"_s, userId}, {u"field"_s, field}, {u"value"_s, value}};
}

} // namespace

namespace ApiClient {

QCoro::Task<Api::Result<QList<AppUser>>> fetchAccessUsers(QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const Api::Reply reply = co_await Api::postRead(u"/access/users"_s, body, kAccessTimeout);
    const Api::ReadRule &rule = Api::kOkStatus200;
    co_return readList<ListedUser>(reply, u"users", rule).map([](const QList<ListedUser> &listed) {
        QList<AppUser> users;
        users.reserve(listed.size());
        for (const ListedUser &entry : listed)
            users << entry.user;
        return users;
    });
}

QCoro::Task<Api::Result<>> setAccess(Api::Flight &flight, QString actorEmail, QString userId, QString field,
                                     bool value)
{
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(
        u"/access/set"_s, setBody(actorEmail, userId, field, value), kAccessTimeout));
    co_return Api::readAction(reply);
}

} // namespace ApiClient

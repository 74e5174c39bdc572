#include "core/records/access_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/records/record_list.h"
#include "core/records/right_keys.h"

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

// One read of the users' list and what `shows` makes of it.
template <typename Shows> Api::DoneLook usersLook(QString actorEmail, Shows shows)
{
    return [actorEmail, shows]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<AppUser>> users = co_await ApiClient::fetchAccessUsers(actorEmail);
        co_return users.map([&shows](const QList<AppUser> &read) { return bool(shows(read)); });
    };
}

bool sameEmail(const AppUser &user, const QString &email)
{
    return user.email.compare(email, Qt::CaseInsensitive) == 0;
}

} // namespace

namespace ApiClient {

QCoro::Task<Api::Result<QList<AppUser>>> fetchAccessUsers(QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const Api::Reply reply = co_await Api::postRead(u"/access/users"_s, body, kAccessTimeout);
    co_return readList<ListedUser>(reply, u"users", Api::kOkStatus200)
        .map([](const QList<ListedUser> &listed) {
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

Api::DoneLook rightHoldsLook(QString actorEmail, QString userId, QString key, bool value)
{
    return usersLook(std::move(actorEmail), [userId, key, value](const QList<AppUser> &users) {
        for (const AppUser &user : users) {
            if (user.id != userId)
                continue;
            if (key == u"allowed")
                return user.allowed == value;
            bool RightFlags::*field = rightField(key);
            return field && user.*field == value;
        }
        return false;
    });
}

Api::DoneLook userNamedLook(QString actorEmail, QString userEmail, QString first, QString last)
{
    return usersLook(std::move(actorEmail), [userEmail, first, last](const QList<AppUser> &users) {
        return std::any_of(users.cbegin(), users.cend(), [&](const AppUser &user) {
            return sameEmail(user, userEmail) && user.firstName == first && user.lastName == last;
        });
    });
}

Api::DoneLook userGoneLook(QString actorEmail, QString userEmail)
{
    return usersLook(std::move(actorEmail), [userEmail](const QList<AppUser> &users) {
        return std::none_of(users.cbegin(), users.cend(),
                            [&](const AppUser &user) { return sameEmail(user, userEmail); });
    });
}

} // namespace ApiClient

/*
 * Keeps the table of picture versions by e-mail and builds picture links from it. fetchAvatars
 * fills the table from the server, and the lookups read it without a request. Stored and looked-up
 * e-mails both pass through emailKey, or they would not meet.
 */
#include "core/session/avatar_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kAvatarsTimeout = std::chrono::seconds(15);

// A version is a whole number as sent; anything else (a fraction, out of range, not a number) is none.
qint64 readVersion(const QJsonValue &value)
{
    return Api::asWhole(value).value_or(0);
}

qint64 versionOf(const QString &email)
{
    const QString key = emailKey(email);
    return key.isEmpty() ? 0 : avatarVersions.value(key, 0);
}

} // namespace

QString emailKey(const QString &email)
{
    return email.toLower().trimmed();
}

QCoro::Task<> fetchAvatars()
{
    const Api::Reply reply = co_await Api::get(u"/user/avatars"_s, kAvatarsTimeout);
    const auto answer = Api::readObject(reply, Api::kOkStatus200);
    if (!answer)
        co_return;
    const QJsonValue versions = answer->value(u"versions");
    if (!versions.isObject())
        co_return;
    // Filled aside and swapped in at the end, so users who no longer have a picture drop out.
    QHash<QString, qint64> fresh;
    const QJsonObject map = versions.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString key = emailKey(it.key());
        const qint64 version = readVersion(it.value());
        if (!key.isEmpty() && version > 0)
            fresh.insert(key, version);
    }
    avatarVersions = fresh;
}

QString avatarUrl(const QString &email)
{
    const qint64 version = versionOf(email);
    if (version <= 0)
        return QString();
    // The version is part of the link, so a new picture gets a new link: version 3 ends in ?v=3.
    return Api::urlText(u"/user/avatar/"_s + Api::uriComponent(emailKey(email)) + u"?v="_s +
                        QString::number(version));
}

bool hasAvatar(const QString &email)
{
    return versionOf(email) > 0;
}

} // namespace ApiClient

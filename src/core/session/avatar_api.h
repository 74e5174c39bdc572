#pragma once

#include <QHash>
#include <QString>

#include <QCoro/QCoroTask>

namespace ApiClient {

// Which users have a picture: e-mail (lower case, trimmed) to a positive version. Loaded at login, reloaded
// when the server announces a change; never cleared at logout.
inline QHash<QString, qint64> avatarVersions;

// The form every e-mail takes as a key of the avatar and presence tables: lower case, trimmed.
QString emailKey(const QString &email);

// GET /user/avatars: replaces avatarVersions as a whole on a good answer; any failure keeps the old map.
QCoro::Task<> fetchAvatars();
// The picture's link with its version, or "" when the user has none.
QString avatarUrl(const QString &email);
bool hasAvatar(const QString &email);

} // namespace ApiClient

/*
 * Keeps two small in-memory stores of the demo server: users' pictures and made-up storage
 * figures. An upload is decoded from base64, checked, stored under the normalised address and then
 * announced by a realtime event, after which clients can compare versions. The storage summary is
 * worked out from the same project list that the clean-up shortens, so the two agree. Both stores
 * last as long as the process.
 */
#include "demo.h"
#include "demo_users.h"

#include "core/session/avatar_api.h"
#include "support/local_server.h"

#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

namespace {

struct Avatar
{
    // Goes up with each upload, so the first stored picture has version 1 and a client can tell
    // when its copy is stale.
    qint64 version = 0;
    QByteArray bytes;
};

QHash<QString, Avatar> &avatars()
{
    static QHash<QString, Avatar> pictures;
    return pictures;
}

Answer ok(QJsonObject extra = {})
{
    extra.insert(u"ok"_s, true);
    return Answer::json(extra);
}

// The status has no default here, so each refusal must choose one: 403 for a missing right, 400
// for unusable input.
Answer refuse(const QString &code, int status)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

// A picture is a PNG or JPEG file that decodes as one; the file's name plays no part.
bool isPicture(const QByteArray &bytes)
{
    // The leading signature picks the decoder, and the decoding then turns away files that only
    // begin like a picture. Any other format is refused without an attempt to decode it.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return !QImage::fromData(bytes, "PNG").isNull();
    if (bytes.startsWith("\xff\xd8\xff"))
        return !QImage::fromData(bytes, "JPEG").isNull();
    return false;
}

Answer versions(const Request &)
{
    QJsonObject list;
    for (auto it = avatars().cbegin(); it != avatars().cend(); ++it)
        list.insert(it.key(), it->version);
    return ok({{u"versions"_s, list}});
}

// The folders of the demo's projects; the ones marked garbage belong to projects deleted since.
struct Storage
{
    // Sizes are in bytes: a shift by 30 counts in GiB and by 20 in MiB. The LL suffix is needed,
    // as 512 GiB does not fit in 32 bits.
    qint64 diskTotal = 512LL << 30;
    qint64 diskFree = 61LL << 30;
    qint64 dbBytes = 1843LL << 20;
    QJsonArray groups{
        QJsonObject{{u"key"_s, u"chat"_s},
                    {u"title"_s, u"Вложения чатов"_s},
                    {u"bytes"_s, 23LL << 30},
                    {u"files"_s, 48211}},
        QJsonObject{{u"key"_s, u"supply"_s},
                    {u"title"_s, u"Документы снабжения"_s},
                    {u"bytes"_s, 7LL << 30},
                    {u"files"_s, 9120}},
        QJsonObject{{u"key"_s, u"avatars"_s},
                    {u"title"_s, u"Аватарки"_s},
                    {u"bytes"_s, 41LL << 20},
                    {u"files"_s, 37}},
        QJsonObject{
            {u"key"_s, u"tmp"_s}, {u"title"_s, u"Временные файлы"_s}, {u"bytes"_s, 0}, {u"files"_s, 0}},
    };
    // The list is built once by a lambda called on the spot, when the storage is first asked for.
    QJsonArray projects = [] {
        QJsonArray list;
        for (int n = 0; n < 60; ++n) {
            // Marks the projects 4, 17, 30, 43 and 56 as garbage, five of the sixty.
            const bool orphan = n % 13 == 4;
            list.append(QJsonObject{
                {u"id"_s, u"p%1"_s.arg(n)},
                {u"num"_s, 2400 + n},
                {u"title"_s, u"Проект %1 — металлоконструкции корпуса %2"_s.arg(2400 + n).arg(n % 7 + 1)},
                {u"bytes"_s, (qint64(n % 9) + 1) * 37'000'000 + n * 1234},
                {u"files"_s, 12 + n * 5},
                {u"orphan"_s, orphan}});
        }
        return list;
    }();
};

Storage &storage()
{
    static Storage value;
    return value;
}

QJsonObject summary()
{
    const Storage &s = storage();
    // The garbage totals are counted anew on each call instead of being stored. Before a clean-up
    // they are 5 folders and 1,073,185,100 bytes, afterwards zero.
    qint64 count = 0;
    qint64 bytes = 0;
    for (const QJsonValue &project : s.projects) {
        if (project[u"orphan"_s].toBool()) {
            ++count;
            bytes += project[u"bytes"_s].toInteger();
        }
    }
    return QJsonObject{{u"ok"_s, true},
                       {u"disk"_s, QJsonObject{{u"total"_s, s.diskTotal}, {u"free"_s, s.diskFree}}},
                       {u"dbBytes"_s, s.dbBytes},
                       {u"groups"_s, s.groups},
                       {u"projects"_s, s.projects},
                       {u"orphans"_s, QJsonObject{{u"count"_s, count}, {u"bytes"_s, bytes}}}};
}

Answer cleanup(const Request &request)
{
    if (!Demo::hasRight(request.json().value(u"actorEmail").toString(), u"can_manage_storage"_s))
        return refuse(u"no_permission"_s, 403);
    Storage &s = storage();
    // The remaining projects go into a new array, which avoids removing elements from the one
    // being walked.
    QJsonArray kept;
    qint64 removed = 0;
    qint64 bytes = 0;
    for (const QJsonValue &project : std::as_const(s.projects)) {
        if (project[u"orphan"_s].toBool()) {
            ++removed;
            bytes += project[u"bytes"_s].toInteger();
        } else {
            kept.append(project);
        }
    }
    s.projects = kept;
    // The freed bytes go back to the free space, so the next summary shows the gain. A repeated
    // clean-up finds no garbage and answers with zeros.
    s.diskFree += bytes;
    return ok({{u"removed"_s, removed}, {u"bytes"_s, bytes}});
}

} // namespace

// The own picture (stored, its version bumped, "avatars-updated" pushed) and the server's storage: figures
// for holders of the storage right, and a clean-up that removes the garbage folders.
void Demo::installAdminStore(LocalServer &server)
{
    server.on("GET", u"/user/avatars"_s, versions);
    server.onPrefix("GET", u"/user/avatar/"_s, [](const Request &request) {
        // The rest of the path is the key as it stands, so the client must ask with the normalised
        // address. value() gives an empty picture for an unknown key without adding one, and that
        // becomes the 404.
        const Avatar picture = avatars().value(request.path.mid(QStringView(u"/user/avatar/").size()));
        if (picture.bytes.isEmpty())
            return Answer::raw("Not Found", "text/plain", 404);
        return Answer::raw(picture.bytes, "image/png");
    });
    server.on("POST", u"/user/avatar"_s, [&server](const Request &request) {
        const QJsonObject body = request.json();
        const QString email = ApiClient::emailKey(body.value(u"email").toString());
        // fromBase64() skips characters that are not base64 instead of failing, so bad input shows
        // up only as empty or undecodable bytes, which the checks below refuse.
        const QByteArray bytes = QByteArray::fromBase64(body.value(u"base64").toString().toLatin1());
        if (email.isEmpty())
            return refuse(u"no_user"_s, 400);
        if (bytes.isEmpty())
            return refuse(u"empty_file"_s, 400);
        if (!isPicture(bytes))
            return refuse(u"bad_format"_s, 400);
        // The entry is created here, at version 0, only after all checks, so a refused upload
        // leaves no trace in versions().
        Avatar &picture = avatars()[email];
        picture.bytes = bytes;
        ++picture.version;
        // Pushed after the store has changed, so a client that asks at once already gets the new
        // version.
        server.pushEvent(u"avatars-updated"_s);
        return ok({{u"ver"_s, picture.version}});
    });
    server.on("POST", u"/user/avatar/delete"_s, [&server](const Request &request) {
        // Removing drops the version together with the bytes, so the login disappears from
        // versions(). An address without a picture is no error, and the event goes out all the
        // same.
        avatars().remove(ApiClient::emailKey(request.json().value(u"email").toString()));
        server.pushEvent(u"avatars-updated"_s);
        return ok();
    });
    server.on("GET", u"/storage/summary"_s, [](const Request &request) {
        // A GET names its user in the query, while the clean-up, a POST, reads actorEmail from the
        // body.
        if (!Demo::hasRight(request.queryValue(u"email"_s), u"can_manage_storage"_s))
            return refuse(u"no_permission"_s, 403);
        return Answer::json(summary());
    });
    server.on("POST", u"/storage/cleanup"_s, cleanup);
}

/*
 * Takes release uploads over HTTP and answers what the current Android build is. Each upload route
 * first runs the shared checks and returns their refusal if there is one; otherwise it records the
 * new version and answers with the body's size. Version and notes travel in request headers, so
 * the body is the bare file. Package and installer versions are handed to Demo, while the Android
 * record lives here in a function-local static, shared by the APK upload and GET /version-android
 * and lost when the process ends.
 */
#include "demo.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDate>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

namespace {

struct AndroidPackage
{
    QString version;
    QString date;
    QString notes;
    QString sizeMb;
};

AndroidPackage &android()
{
    // Built on the first call; these values are served until an APK upload assigns over them
    // through the returned reference.
    static AndroidPackage package{u"0.2.0"_s, u"01.12.2026"_s, u"Первая сборка"_s, u"48.3"_s};
    return package;
}

Answer refuse(const QString &code, int status)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

QString header(const Request &request, const QByteArray &name)
{
    return QString::fromUtf8(request.headers.value(name));
}

QString sizeMb(const QByteArray &body)
{
    // Mebibytes with one decimal: 1,572,864 bytes give "1.5", and a 30,000 byte file gives "0.0".
    return QString::number(double(body.size()) / 1'048'576.0, 'f', 1);
}

// The checks every upload shares: the super administrator only, a version, a body of the expected kind.
std::optional<Answer> refusal(const Request &request, const QByteArray &magic, const QString &wrongKind)
{
    if (!Demo::isSuperAdmin(header(request, "x-actor-email")))
        return refuse(u"no_permission"_s, 403);
    // A version of blanks alone counts as missing. The trimmed text isn't kept, so the handlers
    // trim again.
    if (header(request, "x-version").trimmed().isEmpty())
        return refuse(u"no_version"_s, 400);
    if (request.body.isEmpty())
        return refuse(u"empty_file"_s, 400);
    if (!request.body.startsWith(magic))
        return refuse(wrongKind, 400);
    // Empty means the upload may go on; a filled result is the finished answer.
    return std::nullopt;
}

QString notesOf(const Request &request)
{
    // Percent-encoding lets line breaks and non-Latin text pass through a header.
    return QUrl::fromPercentEncoding(request.headers.value("x-notes"));
}

} // namespace

// The uploads of the release screens: a package sets what GET /version names and pushes "release-updated",
// an installer sets the setup version, an APK what GET /version-android names.
void Demo::installUploads(LocalServer &server)
{
    server.on("POST", u"/release/upload"_s, [&server](const Request &request) {
        if (const auto refused = refusal(request, "PK", u"not_zip"_s))
            return *refused;
        // Published before the event goes out, so a client that reacts by asking for the version
        // finds the new one.
        Demo::publishRelease(header(request, "x-version").trimmed(), notesOf(request));
        server.pushEvent(u"release-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"sizeMb"_s, sizeMb(request.body)}});
    });
    server.on("POST", u"/release/upload-setup"_s, [](const Request &request) {
        if (const auto refused = refusal(request, "MZ", u"not_exe"_s))
            return *refused;
        Demo::publishSetup(header(request, "x-version").trimmed());
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"sizeMb"_s, sizeMb(request.body)}});
    });
    server.on("POST", u"/release/upload-apk"_s, [](const Request &request) {
        // An APK is itself a zip archive, hence the same "PK" start as the package.
        if (const auto refused = refusal(request, "PK", u"not_apk"_s))
            return *refused;
        // Replaced as a whole, so version, date, notes and size all come from one upload.
        android() = AndroidPackage{header(request, "x-version").trimmed(),
                                   QDate::currentDate().toString(u"dd.MM.yyyy"_s), notesOf(request),
                                   sizeMb(request.body)};
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"sizeMb"_s, android().sizeMb}});
    });
    server.on("GET", u"/version-android"_s, [](const Request &) {
        const AndroidPackage &package = android();
        return Answer::json(QJsonObject{{u"version"_s, package.version},
                                        {u"date"_s, package.date},
                                        {u"notes"_s, package.notes},
                                        {u"sizeMb"_s, package.sizeMb}});
    });
}

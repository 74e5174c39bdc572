/*
 * Keeps one release record in memory and answers version and package requests. The record is a
 * function-local static, read afresh by each GET /version, so a change shows at the next request.
 * The publish functions change it silently, while the dev route also pushes an event.
 */
#include "demo.h"

#include "core/net/installed_version.h"
#include "support/local_server.h"

#include <QFile>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// An empty setupVersion means there is no setup; hasSetup is derived from it.
struct Release
{
    QString version = QString::fromLatin1(kInstalledVersion);
    QString notes;
    QString setupVersion;
};

Release &release()
{
    static Release value;
    return value;
}

} // namespace

void Demo::publishRelease(const QString &version, const QString &notes)
{
    release().version = version;
    release().notes = notes;
}

void Demo::publishSetup(const QString &version)
{
    release().setupVersion = version;
}

// The published release: GET /version names it (the installed version at start, so nothing is offered),
// POST /dev/release?version=&notes= publishes another and pushes "release-updated", and GET /download-zip
// serves the package named by QUILMO_RELEASE_ZIP (404 without one).
void Demo::installRelease(LocalServer &server)
{
    server.on("GET", u"/version"_s, [](const LocalServer::Request &) {
        return LocalServer::Answer::json(QJsonObject{{u"version"_s, release().version},
                                                     {u"notes"_s, release().notes},
                                                     {u"hasSetup"_s, !release().setupVersion.isEmpty()},
                                                     {u"setupVersion"_s, release().setupVersion}});
    });
    server.on("POST", u"/dev/release"_s, [&server](const LocalServer::Request &request) {
        // The record changes before the event goes out, so a client that reacts by asking for the
        // version gets the new one.
        release().version = request.queryValue(u"version"_s);
        release().notes = request.queryValue(u"notes"_s);
        server.pushEvent(u"release-updated"_s);
        return LocalServer::Answer::json(QJsonObject{{u"ok"_s, true}});
    });
    server.on("GET", u"/download-zip"_s, [](const LocalServer::Request &) {
        // The variable is read on each request. A file that cannot be opened is answered like an
        // unset variable, and the package is loaded into memory whole.
        QFile package(qEnvironmentVariable("QUILMO_RELEASE_ZIP"));
        if (package.fileName().isEmpty() || !package.open(QIODevice::ReadOnly))
            return LocalServer::Answer::raw("Not Found", "text/plain", 404);
        return LocalServer::Answer::raw(package.readAll(), "application/zip");
    });
}

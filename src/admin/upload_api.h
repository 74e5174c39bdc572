#pragma once

#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/net/result.h"
#include "core/records/android_release.h"

#include <QString>

#include <QCoro/QCoroTask>

// A version number that may go out as a header: 1–40 Latin letters, digits or . - + _.
bool uploadVersionValid(const QString &version);
// A header value goes out only as printable ASCII: a line break would start a header of its own.
bool headerValueSafe(const QString &value);

namespace ApiClient {

// Each upload streams the file at filePath as the request body, telling progress how much of it has gone; an
// unreadable file or an unsafe header value fails before anything is sent. A finished upload gives the size
// in megabytes as the server reports it ("?" when it does not).

// POST /release/upload (600 s): the update package with its version and notes.
QCoro::Task<Api::Result<QString>> uploadRelease(Api::Flight &flight, QString email, QString filePath,
                                                QString notes, QString version, Api::Progress progress = {});
// POST /release/upload-setup (900 s): the Windows installer with its version.
QCoro::Task<Api::Result<QString>> uploadSetup(Api::Flight &flight, QString email, QString filePath,
                                              QString version, Api::Progress progress = {});
// POST /release/upload-apk (600 s): the Android package with its version and notes.
QCoro::Task<Api::Result<QString>> uploadApk(Api::Flight &flight, QString email, QString filePath,
                                            QString notes, QString version, Api::Progress progress = {});
// GET /version-android (20 s): the package on the server.
QCoro::Task<Api::Result<AndroidRelease>> androidVersion();
// The reads that settle an upload sent without an answer: the server's latest version is `version`; its
// installer is of `version`; its Android package is of `version`.
Api::DoneLook releaseHeldLook(QString version);
Api::DoneLook setupHeldLook(QString version);
Api::DoneLook apkHeldLook(QString version);

} // namespace ApiClient

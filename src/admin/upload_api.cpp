/*
 * Sends release files to the server and reads back which versions it holds. The three uploads
 * differ only in path, content type, time limit, headers and refusal texts; each packs these and
 * hands them to send, which checks the headers, opens the file, streams it and reads the size from
 * the answer. The looks serve an upload whose answer never came: they ask the server for its
 * current version and compare it with the one sent.
 */
#include "admin/upload_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/net/version_api.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

// The request of an upload over the opened file.
using Streamed = std::function<Api::ActionRequest(QIODevice *file)>;

// What sets one upload apart from another. The request is a function because the file it streams
// is opened later, inside send.
struct Upload
{
    Streamed request;
    Api::RefusalTexts messages; // by the server's "error"
    QString otherwise;          // %1 the status
};

// The size as the server wrote it: 43.9 reads 43.9, not the nearest binary fraction's seventeen digits.
QString sizeText(const QJsonValue &value)
{
    // 'g' with the shortest precision writes the fewest digits that still read back as the same
    // number.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return Api::asText(value, u"?"_s);
}

// Nothing is sent, so no answer comes: the failure is the file's or the request's own.
Api::Failure unsent(const QString &words)
{
    return {.kind = Api::FailureKind::NoAnswer, .words = words};
}

// `headers` must be the same list that upload.request captured: this one is only checked, the
// captured one is sent. Arguments come by value because the coroutine outlives the call that
// starts it.
QCoro::Task<Api::Result<QString>> send(Api::Flight &flight, Upload upload, QString filePath, Headers headers,
                                       Api::Progress progress)
{
    // Checked before the file is touched. Decoding from UTF-8 turns a non-ASCII letter back into a
    // character above 0x7E, so an address with Cyrillic in it stops here.
    for (const auto &[name, value] : headers) {
        if (!headerValueSafe(QString::fromUtf8(value)))
            co_return Api::fail(unsent(u"Недопустимые символы в данных запроса."_s));
    }
    // The request holds a bare pointer to this file, so it must stay a local of the coroutine,
    // whose frame keeps it open until the reply has come.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        co_return Api::fail(unsent(u"Не удалось прочитать файл."_s));
    Api::ActionRequest request = upload.request(&file).withProgress(std::move(progress));
    const Api::Reply reply = co_await flight.send(std::move(request));
    // The texts are moved out of `upload`, so nothing after this line may use them again.
    const Api::ReadRule rule{.needs200 = true,
                             .refusal =
                                 Api::wordedBy(std::move(upload.messages), std::move(upload.otherwise)),
                             .failure = Api::noAnswerText};
    co_return Api::readObject(reply, rule).map([](const QJsonObject &answer) {
        return sizeText(answer.value(u"sizeMb"));
    });
}

// The notes, when the upload carries them, go last.
Headers headersFor(const QString &email, const QString &version, const std::optional<QString> &notes = {})
{
    // Address and version go out as they are and therefore have to pass the printable-ASCII check
    // in send.
    Headers headers{{"X-Actor-Email", email.toUtf8()}, {"X-Version", version.toUtf8()}};
    // Percent-encoding makes any notes plain ASCII: line breaks and Cyrillic pass the header
    // check, and toLatin1 loses nothing. Empty notes still send the header; only a missing value
    // leaves it out.
    if (notes)
        headers.append({"X-Notes", Api::uriComponent(*notes).toLatin1()});
    return headers;
}

} // namespace

bool uploadVersionValid(const QString &version)
{
    // Anchoring makes the whole text match, not just a piece of it: "1.2.3+4" passes, while "1.2
    // beta", an empty text and 41 characters fail. The uploads below do not call this themselves,
    // so it is for the caller to ask first.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[A-Za-z0-9.+_-]{1,40}"_s));
    return pattern.match(version).hasMatch();
}

bool headerValueSafe(const QString &value)
{
    // The range runs from the space, 0x20, to the tilde, 0x7E, so tab, CR, LF and DEL all fail. An
    // empty value passes.
    return std::all_of(value.cbegin(), value.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

namespace ApiClient {

QCoro::Task<Api::Result<QString>> uploadRelease(Api::Flight &flight, QString email, QString filePath,
                                                QString notes, QString version, Api::Progress progress)
{
    const Headers headers = headersFor(email, version, notes);
    // The lambda keeps its own copy of the headers, and the same list goes to send for checking.
    const Streamed request = [headers](QIODevice *file) {
        return Api::ActionRequest::streamed(u"/release/upload"_s, file, "application/zip", headers,
                                            std::chrono::seconds(600));
    };
    Upload upload{request,
                  {{u"no_permission"_s, u"Только супер-администратор может загружать обновления."_s},
                   {u"not_zip"_s, u"Выбранный файл не является ZIP-архивом."_s},
                   {u"no_version"_s, u"Не указан номер версии."_s},
                   {u"empty_file"_s, u"Файл пустой."_s}},
                  u"Не удалось загрузить релиз (%1)."_s};
    co_return co_await send(flight, std::move(upload), filePath, headers, std::move(progress));
}

QCoro::Task<Api::Result<QString>> uploadSetup(Api::Flight &flight, QString email, QString filePath,
                                              QString version, Api::Progress progress)
{
    // No notes are passed, so this upload carries no X-Notes header.
    const Headers headers = headersFor(email, version);
    const Streamed request = [headers](QIODevice *file) {
        return Api::ActionRequest::streamed(u"/release/upload-setup"_s, file, "application/octet-stream",
                                            headers, std::chrono::seconds(900));
    };
    Upload upload{request,
                  {{u"no_permission"_s, u"Только супер-администратор может загружать установщик."_s},
                   {u"not_exe"_s, u"Выбранный файл не является программой (.exe)."_s},
                   {u"no_version"_s, u"Не указан номер версии."_s},
                   {u"empty_file"_s, u"Файл пустой."_s}},
                  u"Не удалось загрузить установщик (%1)."_s};
    co_return co_await send(flight, std::move(upload), filePath, headers, std::move(progress));
}

QCoro::Task<Api::Result<QString>> uploadApk(Api::Flight &flight, QString email, QString filePath,
                                            QString notes, QString version, Api::Progress progress)
{
    const Headers headers = headersFor(email, version, notes);
    const Streamed request = [headers](QIODevice *file) {
        return Api::ActionRequest::streamed(u"/release/upload-apk"_s, file,
                                            "application/vnd.android.package-archive", headers,
                                            std::chrono::seconds(600));
    };
    Upload upload{request,
                  {{u"no_permission"_s, u"Только супер-администратор может загружать APK."_s},
                   {u"not_apk"_s, u"Выбранный файл не похож на APK."_s},
                   {u"no_version"_s, u"Не указан номер версии."_s},
                   {u"empty_file"_s, u"Файл пустой."_s}},
                  u"Не удалось загрузить APK (%1)."_s};
    co_return co_await send(flight, std::move(upload), filePath, headers, std::move(progress));
}

QCoro::Task<Api::Result<AndroidRelease>> androidVersion()
{
    const Api::Reply reply = co_await Api::get(u"/version-android"_s, std::chrono::seconds(20));
    co_return Api::readObject(reply, Api::kStatus200).map(AndroidRelease::fromJson);
}

Api::DoneLook releaseHeldLook(QString version)
{
    // The version lives in the returned function object, not in the coroutine's frame, so that
    // object must outlive the read it started. A failed read is passed on as a failure and does
    // not count as "not held".
    return [version]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<VersionInfo> held = co_await latestVersion();
        co_return held.map([&version](const VersionInfo &latest) { return latest.version == version; });
    };
}

Api::DoneLook setupHeldLook(QString version)
{
    return [version]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<VersionInfo> held = co_await latestVersion();
        co_return held.map([&version](const VersionInfo &latest) {
            // hasSetup is asked as well, so a matching version text alone does not count as an
            // installer on the server.
            return latest.hasSetup && latest.setupVersion == version;
        });
    };
}

Api::DoneLook apkHeldLook(QString version)
{
    return [version]() -> QCoro::Task<Api::Result<bool>> {
        // The Android package has a version endpoint of its own, so this look does not go through
        // latestVersion.
        const Api::Result<AndroidRelease> held = co_await androidVersion();
        co_return held.map([&version](const AndroidRelease &release) { return release.version == version; });
    };
}

} // namespace ApiClient

/*
 * Fetches the release package into memory and hands it on only after a row of checks. The address
 * is judged before anything is sent; afterwards come the cut-short transfer, the reply's status
 * and the bytes themselves, in that order. Whichever check fails first decides the message the
 * caller gets.
 */
#include "core/net/release_download.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/server_config.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kAnswerTimeout = std::chrono::seconds(600);

// Gives the message of the first check that fails, or an empty string when all pass. The length is
// compared only when a total was announced: 900 bytes of 1000 are incomplete, but with a total of
// 0 that test is skipped.
QString checkPackage(const QByteArray &bytes, qint64 total)
{
    if (bytes.isEmpty())
        return u"Обновление пустое."_s;
    // The size is tested first because at() must not be given an index past the end; a ZIP file
    // begins with the letters PK.
    if (bytes.size() < 4 || bytes.at(0) != 'P' || bytes.at(1) != 'K')
        return u"Сервер отдал не архив обновления.\n\nОбратитесь к администратору: возможно, релиз залит неверно."_s;
    if (total > 0 && bytes.size() < total)
        return u"Обновление скачалось не полностью.\n\nПроверьте интернет и попробуйте снова."_s;
    return QString();
}

const Api::ReadRule kDownloadReleaseRule{.refusal =
                                             Api::wordedBy({}, u"Не удалось скачать обновление (%1)."_s)};

} // namespace

bool mayDownloadReleaseFrom(const QUrl &url)
{
    if (url.scheme().compare(u"https", Qt::CaseInsensitive) == 0)
        return true;
    // Both halves are needed: isInsecureRemote is false for every scheme other than http, so alone
    // it would let ftp through.
    return url.scheme().compare(u"http", Qt::CaseInsensitive) == 0 && !ServerConfig::isInsecureRemote(url);
}

QCoro::Task<Api::Result<QByteArray>> downloadRelease(ReleaseProgress progress)
{
    const QUrl target = Api::url(u"/download-zip"_s);
    // Nothing is asked of a server that cannot be trusted with the program, so no answer comes.
    if (!mayDownloadReleaseFrom(target))
        co_return Api::fail(
            {.kind = Api::FailureKind::NoAnswer,
             .words = u"Обновление скачивается только по защищённому соединению (https). Адрес сервера: "_s +
                      ServerConfig::baseUrl()});

    QByteArray bytes;
    QBuffer sink(&bytes);
    sink.open(QIODevice::WriteOnly);
    qint64 total = 0;
    // Captures by reference, which holds because total and progress live in the coroutine's frame
    // until the download has been awaited.
    const Api::Progress onPiece = [&total, &progress](qint64 received, qint64 announced) {
        // A negative announced size becomes 0, which both the caller and checkPackage take as no
        // total.
        total = qMax<qint64>(0, announced);
        if (progress)
            progress(received, total);
    };
    const Api::Timeout timeout = kAnswerTimeout;
    const Api::Reply reply = co_await Api::download(target, &sink, timeout, onPiece);
    sink.close();

    // A body cut short after it began is the incomplete download the user can simply retry.
    if (!reply.completed && total > 0 && !bytes.isEmpty() && bytes.size() < total)
        co_return Api::fail({.kind = Api::FailureKind::NoAnswer, .words = checkPackage(bytes, total)});
    // The status is judged before the bytes, so a refused request is not reported as a bad or
    // empty package.
    if (auto received = Api::readStatus(reply, kDownloadReleaseRule); !received)
        co_return Api::fail(std::move(received.error()));
    if (QString error = checkPackage(bytes, total); !error.isEmpty())
        co_return Api::fail(Api::unreadableAs(std::move(error), 200));
    co_return bytes;
}

} // namespace ApiClient

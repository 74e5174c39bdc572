#include "core/net/api_base.h"
#include "core/net/action_send.h"

#include "core/net/once_body.h"
#include "core/net/server_config.h"
#include "core/net/text_codec.h"
#include "core/platform/freed_memory.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace Api {
namespace {

// An answer this long is a list of thousands of records.
constexpr qsizetype kLongAnswerBytes = 1024 * 1024;

QPointer<QNetworkAccessManager> &managerSlot(Lane lane)
{
    static QPointer<QNetworkAccessManager> server;
    static QPointer<QNetworkAccessManager> tiles;
    return lane == Lane::Tiles ? tiles : server;
}

Timeout &timeoutCap()
{
    static Timeout cap{0};
    return cap;
}

Timeout effective(Timeout timeout)
{
    const Timeout cap = timeoutCap();
    return cap.count() > 0 && cap < timeout ? cap : timeout;
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

// Errors below 200 are the network and proxy layers: nothing usable came back, whatever the status says.
bool transportFailed(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

QString transportWords(QNetworkReply *reply, bool timedOut)
{
    if (timedOut)
        return QStringLiteral("Превышено время ожидания ответа сервера.");
    // The connection closed before the answer and the transport was refused a second sending.
    if (reply->error() == QNetworkReply::ContentReSendError)
        return QString::fromUtf8(kNoConnection);
    return reply->errorString();
}

Reply collect(QNetworkReply *reply, bool timedOut, bool withBody)
{
    Reply result;
    result.timedOut = timedOut;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.completed = !timedOut && result.status > 0 && !transportFailed(reply->error());
    if (!result.completed) {
        result.status = 0;
        result.transportError = transportWords(reply, timedOut);
        return result;
    }
    if (withBody)
        result.body = reply->readAll();
    return result;
}

// Waits for the whole answer, aborting when the time-out passes first; tells progress how much of the
// request's body has gone.
QCoro::Task<Reply> finish(QNetworkReply *raw, Timeout timeout, Progress progress = {})
{
    ReplyPtr reply(raw);
    if (progress) {
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(),
                         [progress](qint64 sent, qint64 total) {
                             // The transport ends an upload with a report of 0 of 0, which says nothing.
                             if (total != 0)
                                 progress(sent, total);
                         });
    }
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply.get(), [&timedOut, &reply] {
        timedOut = true;
        reply->abort();
    });
    timer.start(effective(timeout));
    if (!reply->isFinished())
        co_await reply.get();
    timer.stop();
    Reply answer = collect(reply.get(), timedOut, true);
    // A long answer is read into records and dropped within the event that delivers it; what it took comes
    // back once that event is over.
    if (answer.body.size() >= kLongAnswerBytes)
        releaseFreedMemorySoon();
    co_return answer;
}

QNetworkRequest requestFor(const QUrl &target)
{
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

// Every request goes out once: a connection that closes before the answer ends it with no answer. A read
// carries an empty body only so that the transport has one it is refused rewinding (it then names its
// length, 0). The body goes with the reply.
QNetworkReply *postOnce(const QNetworkRequest &request, OnceBody *body)
{
    QNetworkReply *reply = network().post(request, body);
    body->setParent(reply);
    return reply;
}

QNetworkReply *readOnce(const QUrl &target, Lane lane = Lane::Server)
{
    auto *body = new OnceBody(QByteArray());
    QNetworkReply *reply =
        network(lane).sendCustomRequest(requestFor(target), QByteArrayLiteral("GET"), body);
    body->setParent(reply);
    return reply;
}

} // namespace

QString uriComponent(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!~*'()"));
}

QString formComponent(const QString &text)
{
    QByteArray encoded = text.toUtf8().toPercentEncoding(" ");
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString formQuery(const QueryItems &items)
{
    QStringList pairs;
    pairs.reserve(items.size());
    for (const auto &[key, value] : items)
        pairs << formComponent(key) + u'=' + formComponent(value);
    return pairs.join(u'&');
}

QString withQuery(const QString &path, const QueryItems &items)
{
    return items.isEmpty() ? path : path + u'?' + formQuery(items);
}

QString urlText(const QString &path)
{
    return ServerConfig::baseUrl() + path;
}

QUrl url(const QString &path)
{
    return QUrl::fromEncoded(urlText(path).toUtf8(), QUrl::StrictMode);
}

QString Reply::text() const
{
    const QByteArray type = contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8);
        if (const qsizetype end = charset.indexOf(';'); end >= 0)
            charset.truncate(end);
        charset = charset.trimmed();
        if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
            charset = charset.mid(1, charset.size() - 2);
        return TextCodec::decode(body, charset);
    }
    if (type.contains("json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

std::optional<QJsonObject> Reply::object() const
{
    return parseObject(body);
}

QCoro::Task<Reply> get(QString path, Timeout timeout)
{
    return getUrl(url(path), timeout);
}

QCoro::Task<Reply> getUrl(QUrl target, Timeout timeout, Lane lane)
{
    co_return co_await finish(readOnce(target, lane), timeout);
}

QCoro::Task<Reply> postRead(QString path, JsonBody body, Timeout timeout)
{
    return Write::post(std::move(path), body.toJson(), timeout);
}

namespace Write {

QCoro::Task<Reply> post(QString path, QByteArray json, Timeout timeout, Progress progress)
{
    QNetworkRequest request = requestFor(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    co_return co_await finish(postOnce(request, new OnceBody(std::move(json))), timeout, std::move(progress));
}

QCoro::Task<Reply> postRaw(QString path, QByteArray bytes, QByteArray contentType, Headers headers,
                           Timeout timeout, Progress progress)
{
    QNetworkRequest request = requestFor(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    co_return co_await finish(postOnce(request, new OnceBody(std::move(bytes))), timeout,
                              std::move(progress));
}

QCoro::Task<Reply> postStreamed(QString path, QIODevice *body, QByteArray contentType, Headers headers,
                                Timeout timeout, Progress progress)
{
    QNetworkRequest request = requestFor(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    co_return co_await finish(postOnce(request, new OnceBody(body)), timeout, std::move(progress));
}

} // namespace Write

QCoro::Task<Reply> download(QUrl target, QIODevice *sink, Timeout startTimeout, Progress progress,
                            Stopped stopped)
{
    ReplyPtr reply(readOnce(target));
    bool timedOut = false;
    bool cancelled = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply.get(), [&timedOut, &reply] {
        timedOut = true;
        reply->abort();
    });
    // The owner may have gone away while the transfer ran: ask before anything is handed on. The abort is
    // queued because it ends the transfer, and with it this frame, inside the signal being handled.
    auto stopNow = [&cancelled, &stopped, &reply] {
        if (!cancelled && stopped && stopped()) {
            cancelled = true;
            QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection);
        }
        return cancelled;
    };
    // Once the answer has begun the body may take as long as it needs.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &timer, [&timer, &stopNow] {
        timer.stop();
        stopNow();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&reply, &timer, &stopNow, sink] {
        timer.stop();
        if (stopNow())
            return;
        if (sink)
            sink->write(reply->readAll());
    });
    // The total is what the server announced: Qt reports the received size as the total on the last call
    // when the answer named none.
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                         [&reply, &stopNow, &progress](qint64 received, qint64) {
                             if (stopNow())
                                 return;
                             const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                             progress(received, length.isValid() ? length.toLongLong() : -1);
                         });
    timer.start(effective(startTimeout));
    if (!reply->isFinished())
        co_await reply.get();
    timer.stop();
    if (sink && !timedOut && !stopNow())
        sink->write(reply->readAll());
    co_return collect(reply.get(), timedOut, false);
}

void setTimeoutCap(Timeout cap)
{
    timeoutCap() = cap;
}

Timeout capped(Timeout timeout)
{
    return effective(timeout);
}

QNetworkAccessManager &network(Lane lane)
{
    // Everything network runs on the user-interface thread; the manager goes before the application object.
    QPointer<QNetworkAccessManager> &manager = managerSlot(lane);
    if (!manager) {
        QCoreApplication *app = QCoreApplication::instance();
        manager = new QNetworkAccessManager(app);
        // No operation needs a redirect, and following one would carry a login's body to wherever the
        // answer points, past the check of the configured address: a redirect is an answer like any other.
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QObject::connect(app, &QCoreApplication::aboutToQuit, manager, &closeNetwork);
    }
    return *manager;
}

void closeNetwork()
{
    // Left to the application object's own teardown, the manager's thread still runs while that object is
    // half gone and can be handed an event after it: a crash at exit.
    delete managerSlot(Lane::Tiles).data();
    delete managerSlot(Lane::Server).data();
}

} // namespace Api

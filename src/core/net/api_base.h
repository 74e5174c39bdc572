#pragma once

#include "core/net/api_json.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QIODevice;
class QNetworkAccessManager;

// The one place where requests to the application server are built and sent. Operations of every area call
// these and never build a URL or read a body by hand.
namespace Api {

using namespace std::chrono_literals;
using Timeout = std::chrono::milliseconds;

inline constexpr auto kNoConnection = "Нет связи с сервером.";

// URI component: letters, digits and - _ . ! ~ * ' ( ) stay, every other UTF-8 byte is %XX.
QString uriComponent(const QString &text);
// Form-style query component: letters, digits and - . _ ~ stay, a space is "+", every other byte %XX.
QString formComponent(const QString &text);
// key=value pairs, form-style, joined by "&" in the given order; "" for no pairs (and then no "?").
using QueryItems = QList<std::pair<QString, QString>>;
QString formQuery(const QueryItems &items);
// Path plus "?" and the form-style query, or the bare path when there are no items.
QString withQuery(const QString &path, const QueryItems &items);

// Base URL followed directly by a path that begins with "/" (it may already carry a query string).
QString urlText(const QString &path);
QUrl url(const QString &path);

// What came back from one request.
struct Reply
{
    bool completed = false; // an HTTP answer arrived (any status); false for no connection or time-out
    bool timedOut = false;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QString transportError; // the transport's own description when not completed

    // The body as text in the declared character set (JSON without a charset is UTF-8, anything else
    // Latin-1).
    QString text() const;
    // The body parsed strictly as UTF-8 JSON, present only when it is a JSON object.
    std::optional<QJsonObject> object() const;
};

// The connections a request goes on. Map tiles come from a source that may hang; on connections of their own
// a hanging tile never holds a connection that a request to the application server waits for.
enum class Lane { Server, Tiles };

// The read form: GET, no headers.
QCoro::Task<Reply> get(QString path, Timeout timeout);
// A GET of a full URL (links the server handed out, files named relative to the server).
QCoro::Task<Reply> getUrl(QUrl url, Timeout timeout, Lane lane = Lane::Server);
// The read form for the few requests the server takes by POST with a JSON body that change no record (the
// users list, which names who asks; the sign-in): neither held by a flight nor settled, and never to carry a
// write. A request that changes data has no form here: it goes through a flight (core/net/action.h).
QCoro::Task<Reply> postRead(QString path, JsonBody body, Timeout timeout);

// The streamed download: the time-out covers only the wait for the answer to begin; the body is then written
// to sink chunk by chunk with progress(received, total) (total -1 when the server does not say).
// The returned reply carries no body; completed and status tell the outcome. stopped is asked when the answer
// begins and after each chunk: once it says yes the reading is cancelled, the connection released and nothing
// more reaches sink or progress (the reply is then not completed).
using Progress = std::function<void(qint64 received, qint64 total)>;
using Stopped = std::function<bool()>;
QCoro::Task<Reply> download(QUrl url, QIODevice *sink, Timeout startTimeout, Progress progress = {},
                            Stopped stopped = {});

// Tests shrink every time-out through this seam instead of waiting the real length (0: no cap).
void setTimeoutCap(Timeout cap);
// A waiting time of the program's own (a give-up timer) under the same cap.
Timeout capped(Timeout timeout);

QNetworkAccessManager &network(Lane lane = Lane::Server);
// Ends the managers and their thread while the application still runs; the next request makes new ones.
void closeNetwork();

} // namespace Api

/*
 * Turns each HTTP request into a plain copy, logs it, picks an answer for it and sends that answer
 * at once, later, on release() or not at all. The nested Server makes the copy and passes it to
 * handle(), which chooses the answer and either queues it with a responder or gives the socket to
 * stream(). Unsent answers live in m_pending, and also in m_held while they wait under a name.
 * WebSocket clients go through acceptSockets() into m_sockets, where the push functions find them.
 * Routes are looked up on arrival, so a route must be registered before its request comes.
 */
#include "support/local_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

// An answer owed to a client. The QPointer turns null once the socket is destroyed, so a client
// that hangs up during a delay or a hold gets no write to a dead socket.
struct LocalServer::Pending
{
    QPointer<QTcpSocket> socket;
    std::optional<QHttpServerResponder> responder;
};

// Hands requests from Qt's server to the owning LocalServer. The using line makes the protected
// makeResponder() public, because handle() calls it from outside this class.
class LocalServer::Server : public QAbstractHttpServer
{
public:
    explicit Server(LocalServer *owner) : m_owner(owner) {}

    using QAbstractHttpServer::makeResponder;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // A WebSocket handshake is upgraded by the base class once it is reported handled; answering it here
        // as well would put an HTTP answer on the wire before the handshake and the client would give up.
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
        // An answer goes out in more than one write; on a kept-alive connection the last one would wait for
        // the client's delayed acknowledgement (some 40 ms), as no production server lets it.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The copy owns its data, since the log keeps it after Qt's request object is gone.
        Request r;
        r.method = methodName(request.method());
        r.path = request.url().path(QUrl::FullyDecoded);
        // The client sends its queries form-encoded, as a real server reads them: "+" is a space, "%2B" a
        // plus.
        QString query = request.url().query(QUrl::FullyEncoded);
        // Done on the text while it is still encoded: "a+b%2Bc" becomes "a%20b%2Bc" and then
        // decodes to "a b+c". After decoding, the two kinds of plus could not be told apart.
        query.replace(u'+', QStringLiteral("%20"));
        for (const auto &[key, value] : QUrlQuery(query).queryItems(QUrl::FullyDecoded))
            r.query.append({key, value});
        // If a name comes twice in the list, the later value replaces the earlier one.
        for (const auto &[name, value] : request.headers())
            r.headers.insert(name.toLower(), value);
        r.body = request.body();
        r.peerPort = socket->peerPort();
        m_owner->handle(r, socket, request);
        return true;
    }

    // The base class demands this function, but handleRequest() reports every request as handled;
    // unknown paths get their 404 from LocalServer::handle().
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    // These names are what the routes are compared with, so a PATCH request is matched by a route
    // registered under "OTHER".
    static QByteArray methodName(QHttpServerRequest::Method method)
    {
        switch (method) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        case QHttpServerRequest::Method::Head:
            return "HEAD";
        default:
            return "OTHER";
        }
    }

    LocalServer *m_owner;
};

// The first match wins: "id=1&id=2" gives "1". An absent key gives a null string.
QString LocalServer::Request::queryValue(const QString &key) const
{
    for (const auto &[k, v] : query) {
        if (k == key)
            return v;
    }
    return {};
}

LocalServer::Answer LocalServer::Answer::json(const QJsonObject &object, int status)
{
    return raw(QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json", status);
}

LocalServer::Answer LocalServer::Answer::json(const QJsonArray &array, int status)
{
    return raw(QJsonDocument(array).toJson(QJsonDocument::Compact), "application/json", status);
}

LocalServer::Answer LocalServer::Answer::raw(const QByteArray &body, const QByteArray &contentType,
                                             int status)
{
    Answer answer;
    answer.status = status;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

// The request is still logged, but handle() stops before sending, so its entry stays in m_pending
// until this server is destroyed.
LocalServer::Answer LocalServer::Answer::none()
{
    Answer answer;
    answer.silent = true;
    return answer;
}

LocalServer::Answer LocalServer::Answer::redirect(const QString &target, int status)
{
    Answer answer = raw(QByteArray(), "text/plain", status);
    answer.location = target.toUtf8();
    return answer;
}

// A flag of its own marks this kind because empty bytes are a valid choice: the connection closes
// with nothing written. The status stays 200 and is what answered() reports.
LocalServer::Answer LocalServer::Answer::cutShort(const QByteArray &wire)
{
    Answer answer;
    answer.wire = wire;
    answer.wireOnly = true;
    return answer;
}

// handle() branches to streamed answers before it looks at heldAs or delay, so a stream starts at
// once whatever after() or held() set.
LocalServer::Answer LocalServer::Answer::stream(const QList<QByteArray> &chunks,
                                                std::chrono::milliseconds interval, bool announceLength,
                                                const QByteArray &contentType)
{
    Answer answer;
    answer.streamed = true;
    answer.chunks = chunks;
    answer.interval = interval;
    answer.announceLength = announceLength;
    answer.contentType = contentType;
    return answer;
}

// Works on a copy, so one fixture can serve several routes with different waits. On an answer that
// is also held, the name decides and the delay is not used.
LocalServer::Answer LocalServer::Answer::after(std::chrono::milliseconds wait) const
{
    Answer answer = *this;
    answer.delay = wait;
    return answer;
}

LocalServer::Answer LocalServer::Answer::held(const QString &name) const
{
    Answer answer = *this;
    answer.heldAs = name;
    return answer;
}

LocalServer::LocalServer(QObject *parent) : QObject(parent), m_server(std::make_unique<Server>(this))
{
    connect(m_server.get(), &QAbstractHttpServer::newWebSocketConnection, this, &LocalServer::acceptSockets);
}

LocalServer::~LocalServer()
{
    // Responders must go before the sockets they write to; a held answer keeps its responder too.
    m_held.clear();
    m_pending.clear();
    for (const auto &socket : std::as_const(m_sockets)) {
        if (socket)
            socket->abort();
    }
    // The server goes while the socket list still exists: a socket it closes on the way out reports its end
    // to this object, which must not find its members already destroyed.
    m_server.reset();
}

quint16 LocalServer::listen(quint16 port)
{
    // With port 0 the system picks the number, so the result is kept rather than the argument.
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port;
}

QString LocalServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// A second call for the same method and path replaces the first, so a test can change a route
// midway.
void LocalServer::on(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.insert({method, path}, std::move(handler));
}

void LocalServer::on(const QByteArray &method, const QString &path, const Answer &fixed)
{
    on(method, path, [fixed](const Request &) { return fixed; });
}

void LocalServer::onPrefix(const QByteArray &method, const QString &prefix, Handler handler)
{
    m_prefixRoutes.append({method, prefix, std::move(handler)});
}

QList<LocalServer::Request> LocalServer::requestsTo(const QString &path) const
{
    QList<Request> list;
    for (const Request &r : m_requests) {
        if (r.path == path)
            list << r;
    }
    return list;
}

std::optional<LocalServer::Request> LocalServer::lastRequest(const QString &path) const
{
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return std::nullopt;
}

void LocalServer::handle(const Request &request, QTcpSocket *socket, const QHttpServerRequest &raw)
{
    // Logged before the handler runs, so the handler already finds its own request in the log.
    // Trimming takes the oldest: with 500 logged and the limit lowered to 100, the next request
    // makes 501 and 401 go.
    m_requests.append(request);
    if (m_requests.size() > m_logLimit)
        m_requests.remove(0, m_requests.size() - m_logLimit);

    Handler handler = m_routes.value({request.method, request.path});
    if (!handler) {
        // The longest prefix wins: for "/api/items/7", "/api/items/" (11) beats "/api/" (5).
        // Starting at -1 lets an empty prefix match, and of equal prefixes the first registered
        // stays.
        qsizetype best = -1;
        for (const auto &[method, prefix, h] : std::as_const(m_prefixRoutes)) {
            if (method == request.method && request.path.startsWith(prefix) && prefix.size() > best) {
                best = prefix.size();
                handler = h;
            }
        }
    }
    // remove() both tests and uses up the one-time failure, which goes ahead of a lasting one.
    // Either replaces the handler, so the route's own code does not run. Two failNext() calls
    // before a request count as one.
    if (m_failNext.remove(request.path))
        handler = [](const Request &) { return Answer::raw("Internal Server Error", "text/plain", 500); };
    else if (const auto failing = m_failing.constFind(request.path); failing != m_failing.cend())
        handler = [answer = *failing](const Request &) { return answer; };
    const Answer answer =
        handler ? handler(request)
                : Answer::json(QJsonObject{{QStringLiteral("ok"), false},
                                           {QStringLiteral("error"), QStringLiteral("not_found")}},
                               404);

    Q_EMIT answered(request.path, answer.status);
    if (answer.streamed) {
        Q_EMIT requestReceived(request.path);
        stream(request, socket, answer);
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->socket = socket;
    pending->responder.emplace(Server::makeResponder(raw, socket));
    m_pending.append(pending);
    // Emitted before the answer is filed under its held name, so a slot called directly from here
    // cannot release it yet.
    Q_EMIT requestReceived(request.path);
    if (answer.silent)
        return;

    // Shares the Pending with m_pending, which keeps the responder alive until this runs. With the
    // client gone it only removes the entry.
    auto respond = [this, pending, answer] {
        if (pending->socket && answer.wireOnly) {
            pending->socket->write(answer.wire);
            pending->socket->disconnectFromHost();
        } else if (pending->socket && pending->responder) {
            const auto status = static_cast<QHttpServerResponder::StatusCode>(answer.status);
            if (answer.location.isEmpty())
                pending->responder->write(answer.body, answer.contentType, status);
            else
                pending->responder->write(
                    answer.body, {{"Content-Type", answer.contentType}, {"Location", answer.location}},
                    status);
        }
        m_pending.removeOne(pending);
    };
    if (!answer.heldAs.isEmpty())
        m_held[answer.heldAs].append(respond);
    else if (answer.delay.count() > 0)
        QTimer::singleShot(answer.delay, this, respond);
    else
        respond();
}

int LocalServer::release(const QString &name)
{
    // take() empties the name first, so an answer held while these go out waits for the next
    // release(). The count includes answers whose client has hung up.
    const QList<std::function<void()>> answers = m_held.take(name);
    for (const auto &respond : answers)
        respond();
    return int(answers.size());
}

int LocalServer::heldCount(const QString &name) const
{
    return int(m_held.value(name).size());
}

void LocalServer::stream(const Request &request, QTcpSocket *socket, const Answer &answer)
{
    // The head is written by hand, past the responder, so that the chunks can be timed and the
    // announced length left out.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) +
                      " Status\r\nContent-Type: " + answer.contentType + "\r\nConnection: close\r\n";
    if (answer.announceLength) {
        qint64 total = 0;
        for (const QByteArray &chunk : answer.chunks)
            total += chunk.size();
        head += "Content-Length: " + QByteArray::number(total) + "\r\n";
    }
    socket->write(head + "\r\n");
    auto *timer = new QTimer(this);
    timer->setInterval(answer.interval);
    // Shared by both lambdas: it tells the server's own close after the last chunk from a client
    // that left early.
    auto done = std::make_shared<bool>(false);
    const QString path = request.path;
    connect(socket, &QTcpSocket::disconnected, timer, [this, timer, done, path] {
        timer->deleteLater();
        if (!*done)
            Q_EMIT streamAbandoned(path);
    });
    // One chunk goes out per tick, the first a full interval after the head: three chunks 50 ms
    // apart leave at 50, 100 and 150 ms, and the last tick also closes. An empty list closes at
    // the first tick.
    connect(timer, &QTimer::timeout, socket,
            [timer, done, socket, chunks = answer.chunks, next = 0]() mutable {
                if (next < chunks.size())
                    socket->write(chunks.at(next++));
                if (next >= chunks.size()) {
                    *done = true;
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
    timer->start();
}

void LocalServer::acceptSockets()
{
    while (m_server->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> owned = m_server->nextPendingWebSocketConnection();
        QWebSocket *socket = owned.release();
        socket->setParent(this);
        // The handshake is already complete here, so a refused client sees its connection open and
        // then drop. No signal of this class tells of it.
        if (m_refuseSockets || socket->requestUrl().path() != QLatin1String("/ws")) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_sockets.append(socket);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_sockets.removeAll(socket);
            // Deleted later, because this runs inside a signal of the socket itself.
            socket->deleteLater();
            Q_EMIT socketDisconnected();
        });
        Q_EMIT socketConnected();
    }
}

int LocalServer::socketCount() const
{
    int n = 0;
    for (const auto &socket : m_sockets) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    }
    return n;
}

// Nothing is queued: a client that connects afterwards does not get the text.
void LocalServer::push(const QString &text)
{
    for (const auto &socket : std::as_const(m_sockets)) {
        if (socket)
            socket->sendTextMessage(text);
    }
}

void LocalServer::push(const QJsonObject &event)
{
    push(QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
}

void LocalServer::pushEvent(const QString &type)
{
    push(QJsonObject{{QStringLiteral("type"), type}});
}

void LocalServer::dropSockets()
{
    // Loops over a copy, since abort() can report the disconnect at once and that handler removes
    // the socket from m_sockets.
    const auto sockets = m_sockets;
    for (const auto &socket : sockets) {
        if (socket)
            socket->abort();
    }
}

#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class QWebSocket;

// A real HTTP server on 127.0.0.1 (port 0) that tests and the development server point the client at.
// Routes by method and path answer fixtures or a handler's answer; every request is logged; WebSocket clients
// of /ws on the same port receive pushed text frames.
class LocalServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString path;                             // decoded path, no query
        QList<std::pair<QString, QString>> query; // fully decoded, in order
        QHash<QByteArray, QByteArray> headers;    // names in lower case
        QByteArray body;
        quint16 peerPort = 0; // the client's end: one kept-alive connection brings its requests from one port

        QString queryValue(const QString &key) const;
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        std::chrono::milliseconds delay{0};
        bool silent = false; // never answer: the client's time-out must end the request
        QByteArray location; // sent as the Location header (redirects)
        QByteArray wire;     // with wireOnly: the exact bytes the connection gets before it closes
        bool wireOnly = false;
        // Streamed: the head, then each chunk `interval` apart, then the connection closes; the length is
        // announced only when asked (without it the body ends with the connection).
        bool streamed = false;
        QList<QByteArray> chunks;
        std::chrono::milliseconds interval{0};
        bool announceLength = true;
        QString heldAs; // with held(): waits until the test calls release() with this name

        static Answer json(const QJsonObject &object, int status = 200);
        static Answer json(const QJsonArray &array, int status = 200);
        static Answer raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
        static Answer none();
        static Answer redirect(const QString &target, int status = 307);
        // These bytes as they stand, then the connection closes: an answer cut short, or (empty) a dropped
        // one.
        static Answer cutShort(const QByteArray &wire);
        static Answer stream(const QList<QByteArray> &chunks, std::chrono::milliseconds interval,
                             bool announceLength, const QByteArray &contentType = "application/pdf");
        Answer after(std::chrono::milliseconds wait) const;
        // This answer waits until the test calls release(name): the test, not the clock, decides which of
        // two answers lands first.
        Answer held(const QString &name) const;
    };

    using Handler = std::function<Answer(const Request &)>;

    explicit LocalServer(QObject *parent = nullptr);
    ~LocalServer() override;

    // Listens on 127.0.0.1 at the given port (0: any free port); returns the port or 0.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    // A route answers every request of that method and path (the path without its query).
    void on(const QByteArray &method, const QString &path, Handler handler);
    void on(const QByteArray &method, const QString &path, const Answer &fixed);
    // A route for every path that begins with prefix (for ids inside paths); exact routes win.
    void onPrefix(const QByteArray &method, const QString &prefix, Handler handler);

    // The newest requests, at most logLimit of them: a development server runs for days.
    const QList<Request> &requests() const { return m_requests; }
    void setLogLimit(qsizetype limit) { m_logLimit = limit; }
    QList<Request> requestsTo(const QString &path) const;
    std::optional<Request> lastRequest(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // WebSocket side of /ws.
    int socketCount() const;
    void push(const QString &text);
    void push(const QJsonObject &event);
    void pushEvent(const QString &type);
    void dropSockets();
    // Refuse new /ws connections (a down realtime service) until allowed again.
    void setSocketsRefused(bool refused) { m_refuseSockets = refused; }
    // The next request to path (any method) is answered with a bare 500 instead of its route's answer.
    void failNext(const QString &path) { m_failNext.insert(path); }
    // Every request to path (any method) gets this answer instead of its route's, until failing() is called
    // again with no answer.
    void failing(const QString &path, std::optional<Answer> answer)
    {
        if (answer)
            m_failing.insert(path, *answer);
        else
            m_failing.remove(path);
    }
    // Sends every answer held under name, in the order their requests came; returns how many went out.
    int release(const QString &name);
    // How many answers wait under name (their requests have arrived).
    int heldCount(const QString &name) const;

Q_SIGNALS:
    void requestReceived(const QString &path);
    // The status the route chose for the request logged last (emitted before it goes out).
    void answered(const QString &path, int status);
    void socketConnected();
    void socketDisconnected();
    // The client closed a streamed answer's connection before its last chunk.
    void streamAbandoned(const QString &path);

private:
    class Server;
    void handle(const Request &request, QTcpSocket *socket, const QHttpServerRequest &raw);
    void acceptSockets();
    void stream(const Request &request, QTcpSocket *socket, const Answer &answer);

    std::unique_ptr<Server> m_server;
    quint16 m_port = 0;
    QMap<std::pair<QByteArray, QString>, Handler> m_routes;
    QList<std::tuple<QByteArray, QString, Handler>> m_prefixRoutes;
    QList<Request> m_requests;
    qsizetype m_logLimit = 10'000;
    QList<QPointer<QWebSocket>> m_sockets;
    bool m_refuseSockets = false;
    QSet<QString> m_failNext;
    QHash<QString, Answer> m_failing;
    struct Pending;
    QList<std::shared_ptr<Pending>> m_pending;
    QHash<QString, QList<std::function<void()>>> m_held; // answers waiting for release(), oldest first
};

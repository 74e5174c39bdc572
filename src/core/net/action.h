#pragma once

#include "core/net/api_base.h"
#include "core/net/result.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

class QIODevice;
class QWidget;

namespace Api {
class Flight;
struct ActionKey;
} // namespace Api

// The one way a screen takes a flight (core/ui/retry_unknown): where the last sending was left unknown it
// asks the person first. Named here so that the flight can let them, and no other screen code, take one.
QCoro::Task<std::optional<Api::Flight>> takeFlight(QWidget *screen, Api::ActionKey key);
QCoro::Task<std::optional<Api::Flight>> takeRecordsFlight(QWidget *screen, QString action,
                                                          QStringList records);

// An action: a request that changes data on the server. Each one is taken as a flight from one register held
// for the whole program, so the same action about the same record is never out twice, whichever screen
// asks; it is sent once; and when no answer comes it is settled by reading the record again before anything
// offers it anew.
namespace Api {

// What an action is about: its name (a row of the catalogue) and the record it changes, or for a creation
// what tells the new record apart (the title and its author, the text and its chat…).
struct ActionKey
{
    QString action;
    QString record;

    bool operator==(const ActionKey &other) const = default;
};

inline size_t qHash(const ActionKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.action, key.record);
}

// A request that changes data, built by an operation and sent only by its flight.
class ActionRequest
{
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    // POST of a JSON body.
    static ActionRequest post(QString path, const JsonBody &body, Timeout timeout);
    // POST of raw bytes with their content type and extra headers.
    static ActionRequest raw(QString path, QByteArray bytes, QByteArray contentType, Headers headers,
                             Timeout timeout);
    // POST of what is left of an open device, read as it goes out; the device must outlive the sending.
    static ActionRequest streamed(QString path, QIODevice *body, QByteArray contentType, Headers headers,
                                  Timeout timeout);
    // Told how much of the body has gone as it goes.
    ActionRequest &&withProgress(Progress progress) &&;

    const QString &path() const { return m_path; }
    Timeout timeout() const { return m_timeout; }

private:
    friend class Flight;
    ActionRequest() = default;
    QCoro::Task<Reply> send() const;

    QString m_path;
    Timeout m_timeout{0};
    std::variant<QByteArray, QIODevice *> m_body;
    QByteArray m_contentType;
    Headers m_headers;
    Progress m_progress;
    bool m_json = false;
};

// How a settled action ended.
enum class Outcome {
    Done,    // the server holds it: answered, or a read after no answer shows it
    Refused, // the server answered no, with its reason
    NotDone, // no answer, and the read after the longest the server may take still shows it missing
    Unknown, // no answer, and no read can tell: it may have been stored
    Gone,    // the one that asked went away before it was settled
};

// One read of the record: true when it shows the action done. An empty look: no read can tell.
using DoneLook = std::function<QCoro::Task<Result<bool>>()>;

// One action out: move-only, its key held in the register from take() until it is settled or destroyed.
class Flight
{
public:
    // The flight of a mark or a ping the catalogue names background (nobody waits for it, it is never left
    // unknown, so nothing is asked first), or none while the same key is out. Any other action is refused:
    // a screen takes its flight through takeFlight.
    static std::optional<Flight> takeBackground(ActionKey key);

    Flight(Flight &&other) noexcept;
    Flight &operator=(Flight &&other) noexcept;
    Flight(const Flight &) = delete;
    Flight &operator=(const Flight &) = delete;
    ~Flight();

    const ActionKey &key() const { return m_keys.first(); }

    // The one sending; a second call fails without sending anything.
    QCoro::Task<Reply> send(ActionRequest request);

    // For a failure with no answer (not a refusal): says it is checking and reads the record again with
    // growing pauses until past the longest the server may take after the request's own time-out, done as
    // soon as a read shows it and not done only when the read after that still shows it missing; an empty
    // look is unknown at once. A refusal is returned as refused without a read. Frees the key at the end.
    // The reads go on when `owner` goes away (the key stays out for every screen until the server's side is
    // known), and the outcome is then Gone: no one is left to be told.
    QCoro::Task<Outcome> settle(QObject *owner, Failure failure, DoneLook look);

    struct TestSeam; // defined by the tests alone

private:
    // Only the ways that ask first after an unknown outcome take a flight of an action someone waits for.
    friend QCoro::Task<std::optional<Flight>>(::takeFlight)(QWidget *screen, Api::ActionKey key);
    friend QCoro::Task<std::optional<Flight>>(::takeRecordsFlight)(QWidget *screen, QString action,
                                                                   QStringList records);

    // The flight for the key, or none while the same key is out.
    static std::optional<Flight> take(ActionKey key);
    // One action about several records at once: every key {action, record} held, or none while any is out.
    static std::optional<Flight> take(const QString &action, const QStringList &records);

    explicit Flight(QList<ActionKey> keys);
    void release(Outcome outcome);
    // Dropped without being settled: an action sent with no answer may still be stored by the server, so its
    // keys stay out until past the longest it may take and are then left unknown; any other is freed.
    void abandon();
    // Past this after the request went out, the server holds what it will ever hold of it.
    Timeout serverWindow() const;

    QList<ActionKey> m_keys;
    bool m_held = false;
    bool m_sent = false;
    bool m_unanswered = false; // sent, and no answer came
    bool m_settling = false;
    Timeout m_timeout{0};
};

// The register of actions out, for every screen: one that shows a record asks it whether an action about the
// record is under way, shows it so and starts nothing for it.
class Flights : public QObject
{
    Q_OBJECT

public:
    static Flights &instance();

    bool underWay(const ActionKey &key) const;
    // Any action about the record under way.
    bool recordUnderWay(const QString &record) const;
    // Any action under way that `which` names (a screen's actions whose records it cannot list).
    bool anyUnderWay(const std::function<bool(const ActionKey &)> &which) const;
    // Under way, and its answer did not come: the record is being read again.
    bool checking(const ActionKey &key) const;
    // Settled as unknown last time: a new start asks first.
    bool leftUnknown(const ActionKey &key) const;

signals:
    // A key was taken, began checking, or was freed.
    void changed(const Api::ActionKey &key);

private:
    friend class Flight;
    Flights() = default;
    bool take(const QList<ActionKey> &keys);
    void setChecking(const ActionKey &key);
    void free(const ActionKey &key, Outcome outcome);
    // Keeps the keys of an action dropped with no answer out for `window`, then frees them as unknown.
    void holdAbandoned(QList<ActionKey> keys, Timeout window);

    QHash<ActionKey, bool> m_out; // key → checking
    QSet<ActionKey> m_unknown;
};

// The words of an outcome, said the same for every action.
inline constexpr auto kActionChecking = "Ответ не пришёл. Проверяю, что записано на сервере…";
inline constexpr auto kActionDone = "Записано на сервере.";
inline constexpr auto kActionNotDone = "Не записано: сервер этого не получил. Можно отправить ещё раз.";
inline constexpr auto kActionUnderWay = "Уже отправлено, ждём ответа сервера…";
// The failure's own words are kept for refused (the server's reason).
QString outcomeWords(Outcome outcome, const Failure &failure, const QString &action = {});

} // namespace Api

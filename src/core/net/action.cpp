#include "core/net/action.h"

#include "core/net/action_catalogue.h"
#include "core/net/action_send.h"

#include <QCoro/QCoroTimer>

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace Api {

namespace {

// The first pause before a read, doubled after each read up to the longest pause.
constexpr Timeout kFirstPause = std::chrono::seconds(2);
constexpr Timeout kLongestPause = std::chrono::seconds(32);
// How long the server may still carry out a request after the client gave up on it: a request that stalled
// on the server's side (a lock, a slow disk, a held connection) is finished or dropped by the server within
// its own limit of a minute, so a read later than the request's time-out plus this shows what it came to.
constexpr Timeout kServerStall = std::chrono::seconds(60);

} // namespace

ActionRequest ActionRequest::post(QString path, const JsonBody &body, Timeout timeout)
{
    ActionRequest request;
    request.m_path = std::move(path);
    request.m_timeout = timeout;
    request.m_body = body.toJson();
    request.m_json = true;
    return request;
}

ActionRequest ActionRequest::raw(QString path, QByteArray bytes, QByteArray contentType, Headers headers,
                                 Timeout timeout)
{
    ActionRequest request;
    request.m_path = std::move(path);
    request.m_timeout = timeout;
    request.m_body = std::move(bytes);
    request.m_contentType = std::move(contentType);
    request.m_headers = std::move(headers);
    return request;
}

ActionRequest ActionRequest::streamed(QString path, QIODevice *body, QByteArray contentType, Headers headers,
                                      Timeout timeout)
{
    ActionRequest request;
    request.m_path = std::move(path);
    request.m_timeout = timeout;
    request.m_body = body;
    request.m_contentType = std::move(contentType);
    request.m_headers = std::move(headers);
    return request;
}

ActionRequest &&ActionRequest::withProgress(Progress progress) &&
{
    m_progress = std::move(progress);
    return std::move(*this);
}

QCoro::Task<Reply> ActionRequest::send() const
{
    if (auto *const *device = std::get_if<QIODevice *>(&m_body))
        return Write::postStreamed(m_path, *device, m_contentType, m_headers, m_timeout, m_progress);
    const QByteArray &bytes = std::get<QByteArray>(m_body);
    if (m_json)
        return Write::post(m_path, bytes, m_timeout, m_progress);
    return Write::postRaw(m_path, bytes, m_contentType, m_headers, m_timeout, m_progress);
}

std::optional<Flight> Flight::take(ActionKey key)
{
    const QString action = key.action;
    return take(action, {key.record});
}

std::optional<Flight> Flight::takeBackground(ActionKey key)
{
    // Refused rather than taken: a screen's action taken here would skip asking after an unknown outcome.
    const ActionKind *kind = actionKind(key.action);
    if (!kind || !kind->background) {
        qCritical("Not an action nobody waits for: %s", qUtf8Printable(key.action));
        return std::nullopt;
    }
    return take(std::move(key));
}

std::optional<Flight> Flight::take(const QString &action, const QStringList &records)
{
    if (!actionKind(action))
        qCritical("An action outside the catalogue: %s", qUtf8Printable(action));
    QList<ActionKey> keys;
    for (const QString &record : records)
        keys.append({action, record});
    if (keys.isEmpty() || !Flights::instance().take(keys))
        return std::nullopt;
    return Flight(std::move(keys));
}

Flight::Flight(QList<ActionKey> keys) : m_keys(std::move(keys)), m_held(true) {}

Flight::Flight(Flight &&other) noexcept
    : m_keys(std::move(other.m_keys)), m_held(std::exchange(other.m_held, false)), m_sent(other.m_sent),
      m_unanswered(other.m_unanswered), m_settling(other.m_settling), m_timeout(other.m_timeout)
{}

Flight &Flight::operator=(Flight &&other) noexcept
{
    if (this != &other) {
        abandon();
        m_keys = std::move(other.m_keys);
        m_held = std::exchange(other.m_held, false);
        m_sent = other.m_sent;
        m_unanswered = other.m_unanswered;
        m_settling = other.m_settling;
        m_timeout = other.m_timeout;
    }
    return *this;
}

Flight::~Flight()
{
    abandon();
}

void Flight::abandon()
{
    // At exit no screen is left to start it again.
    const bool mayBeStored = m_held && m_sent && m_unanswered && !m_settling && QCoreApplication::instance();
    const ActionKind *kind = mayBeStored ? actionKind(key().action) : nullptr;
    if (!kind || kind->background) {
        release(Outcome::Gone);
        return;
    }
    m_held = false;
    Flights::instance().holdAbandoned(m_keys, serverWindow());
}

Timeout Flight::serverWindow() const
{
    return capped(m_timeout) + capped(kServerStall);
}

void Flight::release(Outcome outcome)
{
    if (std::exchange(m_held, false)) {
        for (const ActionKey &key : std::as_const(m_keys))
            Flights::instance().free(key, outcome);
    }
}

QCoro::Task<Reply> Flight::send(ActionRequest request)
{
    if (m_sent || !m_held) {
        Reply refused;
        refused.transportError = u"Действие уже отправлено."_s;
        co_return refused;
    }
    m_sent = true;
    m_timeout = request.timeout();
    const QString &action = key().action;
    if (const ActionKind *kind = actionKind(action); kind && !pathMatches(*kind, request.path()))
        qCritical("Action %s sent to %s", qUtf8Printable(action), qUtf8Printable(request.path()));
    Reply reply = co_await request.send();
    m_unanswered = !reply.completed;
    co_return reply;
}

QCoro::Task<Outcome> Flight::settle(QObject *asker, Failure failure, DoneLook look)
{
    const QPointer owner(asker);
    // The keys stay held while the record is read again, and are freed with what it came to.
    auto finish = [this](Outcome outcome) {
        release(outcome);
        return outcome;
    };
    if (failure.refused())
        co_return finish(Outcome::Refused);
    if (!look)
        co_return finish(Outcome::Unknown);
    if (!m_held)
        co_return finish(Outcome::Gone);
    m_settling = true;
    for (const ActionKey &key : std::as_const(m_keys))
        Flights::instance().setChecking(key);
    // The one that asked may go meanwhile: the reads go on, since a screen opened again must not start what
    // the server may hold. A look reads the server alone, never the screen that asked.
    const Timeout window = serverWindow();
    Timeout waited{0};
    Timeout pause = kFirstPause;
    for (;;) {
        co_await QCoro::sleepFor(capped(pause));
        waited += capped(pause);
        pause = std::min(pause * 2, kLongestPause);
        const Result<bool> found = co_await look();
        Outcome outcome;
        if (found && *found)
            outcome = Outcome::Done;
        else if (found && waited > window) // missing before the window is over says nothing
            outcome = Outcome::NotDone;
        else if (!owner && waited > window) // reads that keep failing with no one waiting
            outcome = Outcome::Unknown;
        else
            continue;
        finish(outcome);
        co_return owner ? outcome : Outcome::Gone;
    }
}

Flights &Flights::instance()
{
    static Flights *flights = new Flights;
    return *flights;
}

bool Flights::underWay(const ActionKey &key) const
{
    return m_out.contains(key);
}

bool Flights::checking(const ActionKey &key) const
{
    return m_out.value(key, false);
}

bool Flights::leftUnknown(const ActionKey &key) const
{
    return m_unknown.contains(key);
}

bool Flights::recordUnderWay(const QString &record) const
{
    for (auto it = m_out.cbegin(); it != m_out.cend(); ++it) {
        if (it.key().record == record)
            return true;
    }
    return false;
}

bool Flights::anyUnderWay(const std::function<bool(const ActionKey &)> &which) const
{
    for (auto it = m_out.cbegin(); it != m_out.cend(); ++it) {
        if (which(it.key()))
            return true;
    }
    return false;
}

bool Flights::take(const QList<ActionKey> &keys)
{
    for (const ActionKey &key : keys) {
        if (m_out.contains(key))
            return false;
    }
    for (const ActionKey &key : keys) {
        m_out.insert(key, false);
        m_unknown.remove(key);
        emit changed(key);
    }
    return true;
}

void Flights::setChecking(const ActionKey &key)
{
    m_out.insert(key, true);
    emit changed(key);
}

void Flights::free(const ActionKey &key, Outcome outcome)
{
    m_out.remove(key);
    if (outcome == Outcome::Unknown)
        m_unknown.insert(key);
    emit changed(key);
}

// A screen opened again meanwhile shows the action under way rather than sending it a second time; after that
// a new start asks first. The timer is the register's own, so nothing of it outlives the program.
void Flights::holdAbandoned(QList<ActionKey> keys, Timeout window)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, keys = std::move(keys)] {
        for (const ActionKey &key : keys)
            free(key, Outcome::Unknown);
        timer->deleteLater();
    });
    timer->start(window);
}

QString outcomeWords(Outcome outcome, const Failure &failure, const QString &action)
{
    switch (outcome) {
    case Outcome::Done:
        return QString::fromUtf8(kActionDone);
    case Outcome::Refused:
        return failure.words;
    case Outcome::NotDone:
        return QString::fromUtf8(kActionNotDone);
    case Outcome::Unknown: {
        const ActionKind *kind = actionKind(action);
        const QString where = kind && !kind->lookAt.isEmpty() ? kind->lookAt : u"в списке"_s;
        return u"Ответ сервера не пришёл, и проверить это нельзя: возможно, всё записано. "
               u"Посмотрите %1, прежде чем повторять."_s.arg(where);
    }
    case Outcome::Gone:
        break;
    }
    return QString();
}

} // namespace Api

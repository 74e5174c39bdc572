/*
 * Decides whether an action may start and hands out the Api::Flight it is sent through. Each entry
 * point first looks in Api::Flights for something under way, then has the person asked when the
 * last sending was left unknown, and takes the flight only after the answer, because the question
 * suspends the coroutine and things may change meanwhile. A flight taken is reported to
 * noteSentAgain, which lets a later refusal be worded to match.
 */
#include "core/ui/retry_unknown.h"

#include "core/ui/ask_question.h"
#include "core/ui/sent_again.h"
#include "core/ui/toast.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Asked before sending again what may have been stored without any read able to tell; true to send.
QCoro::Task<bool> sendAgain(QWidget *screen)
{
    // With no screen left to ask (a batch going on after it closed), nothing is sent again.
    if (!screen)
        co_return false;
    QPointer self(screen);
    const bool again = co_await askQuestion(
        screen, u"Отправить ещё раз?"_s,
        u"Ответ на прошлую отправку не пришёл, и, возможно, она уже записана на сервере. "
        u"Отправленное ещё раз может записаться дважды."_s,
        u"Отправить ещё раз"_s);
    // A yes counts only while the screen still lives, as it may have gone while the question stood
    // open.
    co_return self &&again;
}

} // namespace

QCoro::Task<std::optional<Api::Flight>> takeFlight(QWidget *screen, Api::ActionKey key)
{
    const Api::Flights &flights = Api::Flights::instance();
    if (flights.underWay(key))
        co_return std::nullopt;
    const bool asked = flights.leftUnknown(key);
    if (asked) {
        const bool again = co_await sendAgain(screen);
        if (!again)
            co_return std::nullopt;
    }
    // The key is moved into take on the next line, so the note after it needs a copy.
    const Api::ActionKey taken = key;
    std::optional<Api::Flight> flight = Api::Flight::take(std::move(key));
    // Noted even when nothing was asked, since that clears a note left by an earlier sending under
    // this key.
    if (flight)
        noteSentAgain(taken, asked);
    co_return flight;
}

QCoro::Task<std::optional<Api::Flight>> takeRecordsFlight(QWidget *screen, QString action,
                                                          QStringList records)
{
    const Api::Flights &flights = Api::Flights::instance();
    const auto out = [&flights](const QString &record) { return flights.recordUnderWay(record); };
    if (records.isEmpty() || std::any_of(records.cbegin(), records.cend(), out)) {
        // An empty list ends without a word; the toast is for a record that really is out.
        if (!records.isEmpty())
            QToast::err(screen, QString::fromUtf8(Api::kActionUnderWay));
        co_return std::nullopt;
    }
    const auto unknown = [&flights, &action](const QString &record) {
        return flights.leftUnknown({action, record});
    };
    QPointer self(screen);
    // One unknown record is enough to ask, and the answer covers the whole batch: with three
    // records of which one is unknown, a yes takes one flight for all three and a no takes none.
    const bool asked = std::any_of(records.cbegin(), records.cend(), unknown);
    if (asked) {
        const bool again = co_await sendAgain(screen);
        if (!again)
            co_return std::nullopt;
    }
    std::optional<Api::Flight> flight = Api::Flight::take(action, records);
    // The checks above are as old as the question, so an empty flight is still possible here and
    // is told if the screen survived.
    if (!flight && self)
        QToast::err(screen, QString::fromUtf8(Api::kActionUnderWay));
    if (flight)
        noteSentAgain(flight->key(), asked);
    co_return flight;
}

QCoro::Task<std::optional<Api::Flight>> takeRecordFlight(QWidget *screen, Api::ActionKey key)
{
    // Looks at the record alone, so a different action on it also stops this one, while takeFlight
    // compares the whole key.
    if (Api::Flights::instance().recordUnderWay(key.record)) {
        QToast::err(screen, QString::fromUtf8(Api::kActionUnderWay));
        co_return std::nullopt;
    }
    QPointer self(screen);
    // takeFlight consumes the key; the copy is looked up afterwards to tell a declined question
    // from the same action having started meanwhile.
    const Api::ActionKey asked = key;
    std::optional<Api::Flight> flight = co_await takeFlight(screen, std::move(key));
    // A "no" to sending again is no action under way.
    if (!flight && self && Api::Flights::instance().underWay(asked))
        QToast::err(screen, QString::fromUtf8(Api::kActionUnderWay));
    co_return flight;
}

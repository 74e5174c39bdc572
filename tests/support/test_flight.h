#pragma once

#include "core/net/action.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <deque>
#include <optional>

// A test takes a flight itself, with no screen to ask first.
struct Api::Flight::TestSeam
{
    static std::optional<Flight> take(ActionKey key) { return Flight::take(std::move(key)); }
    static std::optional<Flight> take(const QString &action, const QStringList &records)
    {
        return Flight::take(action, records);
    }
};

// The flights testFlight took, kept until released.
inline std::deque<Api::Flight> &testFlights()
{
    static std::deque<Api::Flight> flights;
    return flights;
}

// A flight of its own for each call of an operation a test drives directly: every call is a fresh record, so
// the register never holds one back. The flight lives until releaseTestFlights, or as long as the test program.
inline Api::Flight &testFlight(const QString &action)
{
    static int taken = 0;
    testFlights().push_back(*Api::Flight::TestSeam::take({action, QStringLiteral("test %1").arg(++taken)}));
    return testFlights().back();
}

// Frees the keys of the flights testFlight took, for a screen that shows any action of a kind out.
inline void releaseTestFlights()
{
    testFlights().clear();
}

// A request a test or a measurement sends itself (a switch of the development server, a body no operation
// builds), on a flight of its own like any request that changes the server's state.
inline QCoro::Task<Api::Reply> testSend(Api::ActionRequest request)
{
    co_return co_await testFlight(QStringLiteral("test.send")).send(std::move(request));
}

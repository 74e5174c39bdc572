#pragma once

#include "core/net/action.h"

#include <QString>

#include <deque>

// A flight of its own for each call of an operation a test drives directly: every call is a fresh record, so
// the register never holds one back, and the flight lives as long as the test program.
inline Api::Flight &testFlight(const QString &action)
{
    static std::deque<Api::Flight> flights;
    static int taken = 0;
    flights.push_back(*Api::Flight::take({action, QStringLiteral("test %1").arg(++taken)}));
    return flights.back();
}

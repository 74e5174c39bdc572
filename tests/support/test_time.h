#pragma once

#include "support/sanitized_build.h"

#include <QByteArray>
#include <QTest>

#include <chrono>

// How long a test may wait, in one place. A step that takes milliseconds alone takes seconds under the
// sanitisers or on two cores that a build keeps busy, so every ceiling and every shrunken request time-out is
// scaled by one slowness factor: 1 in a plain build, 5 under the sanitisers, or the whole number in
// QUILMO_TEST_SLOWNESS (a machine known to be slower still).
namespace TestTime {

inline int slowness()
{
    static const int factor = [] {
        bool ok = false;
        const int fromEnvironment = qEnvironmentVariableIntValue("QUILMO_TEST_SLOWNESS", &ok);
        if (ok && fromEnvironment > 0)
            return fromEnvironment;
        return kSanitizedBuild ? 5 : 1;
    }();
    return factor;
}

inline std::chrono::milliseconds scaled(std::chrono::milliseconds duration)
{
    return duration * slowness();
}

// How long a test waits for a state before it calls the wait a failure. Passing tests never wait this long,
// so it is generous: work that takes seconds on a loaded machine must not fail for want of time.
inline int ceilingMs()
{
    return 30'000 * slowness();
}

} // namespace TestTime

// Qt Test's short forms wait 5 s; here they wait the ceiling above. Every test compiles with this header (it
// is among the test's precompiled headers), so a plain QTRY_VERIFY is as patient as the machine needs.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestTime::ceilingMs())
#define QTRY_VERIFY2(expr, messageExpression)                                                                \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestTime::ceilingMs())
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestTime::ceilingMs())

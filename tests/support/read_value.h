#pragma once

#include "core/net/result.h"

#include <QTest>

// The value of a read the test needs to succeed: a failure fails the running test, naming the failure's
// words and the caller's line, and a default value stands in so that the test's comparisons still run to the
// end and say what else differs. The program's result offers no such default; only a test, which fails
// anyway, may take one.
template <typename T>
T readValue(const Api::Result<T> &read, const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (read)
        return *read;
    QTest::qFail(qPrintable(QStringLiteral("the read failed: ") + read.error().words), file, line);
    return T{};
}

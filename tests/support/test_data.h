#pragma once

#include <QCoreApplication>
#include <QString>

// A fixture's absolute path from its place under tests/. ctest names the folder (QUILMO_TESTS_DIR); a test
// run by hand from build/tests finds it beside the build folder. QFINDTESTDATA cannot serve: it goes by the
// test source's own path, which the compiler cache's base folder (scripts/build) turns relative.
inline QString testDataPath(const QString &underTests)
{
    QString dir = qEnvironmentVariable("QUILMO_TESTS_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../tests");
    return dir + u'/' + underTests;
}

#pragma once

#include <QString>

// A fixture's absolute path from its place under tests/. QFINDTESTDATA goes by the test source's own path,
// which the compiler cache's base folder (scripts/build) turns relative to the build folder, where it finds
// nothing.
inline QString testDataPath(const QString &underTests)
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR) + u'/' + underTests;
}

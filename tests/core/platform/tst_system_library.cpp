#include "core/platform/system_library.h"

#include <QtTest>

#include <zlib.h>

// A library opened at its first use: zlib stands in for the ones the program opens that way, as every
// machine that runs the program has it.
class TestSystemLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsAFunctionOfAnInstalledLibrary();
    void missingLibraryOrFunctionGivesNothing_data();
    void missingLibraryOrFunctionGivesNothing();
};

void TestSystemLibrary::findsAFunctionOfAnInstalledLibrary()
{
    decltype(&::zlibVersion) version = nullptr;
    QVERIFY(findSystemLibraryEntry(version, "libz.so.1", "zlibVersion"));
    QCOMPARE(QByteArray(version()), QByteArray(zlibVersion()));
}

void TestSystemLibrary::missingLibraryOrFunctionGivesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("no such library") << QByteArray("libquilmo-missing.so.0") << QByteArray("zlibVersion");
    QTest::newRow("no such function") << QByteArray("libz.so.1") << QByteArray("quilmoMissing");
}

void TestSystemLibrary::missingLibraryOrFunctionGivesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, name);
    QVERIFY(!systemLibraryEntry(file.constData(), name.constData()));
    decltype(&::zlibVersion) version = &::zlibVersion;
    QVERIFY(!findSystemLibraryEntry(version, file.constData(), name.constData()));
    QVERIFY(!version);
}

QTEST_GUILESS_MAIN(TestSystemLibrary)
#include "tst_system_library.moc"

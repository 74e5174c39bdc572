#include "core/update/entry_name.h"
#include "core/update/package_unpack.h"
#include "support/zip_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

class TestPackageUnpack : public QObject
{
    Q_OBJECT

private slots:
    void hostileNamesAreNotWritten_data();
    void hostileNamesAreNotWritten();
    void writesFilesAndFolders();
    void symbolicLinkEntryIsNotWritten();
    void linkInTheFolderIsReplacedNotFollowed();
    void modesKeepOnlyTheirRwxBits();
    void laterDuplicateWins();
    void onlyFoldersWriteNoFile();
    void damagedEntryStopsTheRun();
    void notAnArchiveIsDamaged();
};

void TestPackageUnpack::hostileNamesAreNotWritten_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("parent") << QByteArray("../x") << false;
    QTest::newRow("parent with backslash") << QByteArray("..\\x") << false;
    QTest::newRow("inner parent") << QByteArray("a/../../x") << false;
    QTest::newRow("inner parent, backslash") << QByteArray("a\\..\\..\\x") << false;
    QTest::newRow("absolute") << QByteArray("/etc/x") << false;
    QTest::newRow("leading backslash") << QByteArray("\\x") << false;
    QTest::newRow("drive") << QByteArray("C:\\x") << false;
    QTest::newRow("drive, slash") << QByteArray("c:/x") << false;
    QTest::newRow("plain") << QByteArray("x") << true;
    QTest::newRow("dots in a name") << QByteArray("a/..b/c..") << true;
    QTest::newRow("nested") << QByteArray("lib/plugins/x.so") << true;
}

void TestPackageUnpack::hostileNamesAreNotWritten()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, safe);
    QCOMPARE(isSafeEntryName(QString::fromUtf8(name)), safe);

    // Inside a nested folder, so that an escape by one or two levels would land in the test's own folders.
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"a/b/install"_s);
    QVERIFY(QDir().mkpath(folder));
    const UnpackResult result = unpackPackage(zipArchive({{name, "evil"}, {"quilmo", "program"}}), folder);
    QVERIFY(!result.damaged);
    QVERIFY(result.written.contains(u"quilmo"_s));
    QCOMPARE(result.written.size(), safe ? 2 : 1);
    if (!safe) {
        QVERIFY(!QFile::exists(dir.filePath(u"x"_s)));
        QVERIFY(!QFile::exists(dir.filePath(u"a/x"_s)));
        QVERIFY(!QFile::exists(dir.filePath(u"a/b/x"_s)));
        QVERIFY(!QFile::exists(folder + u"/x"_s));
    }
}

void TestPackageUnpack::writesFilesAndFolders()
{
    QTemporaryDir dir;
    QFile old(dir.filePath(u"kept.txt"_s));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const UnpackResult result = unpackPackage(zipArchive({{"docs/", {}},
                                                          {"docs/readme.txt", "read me"},
                                                          {"lib\\plugins\\p.so", "plugin"},
                                                          {"./top.txt", "top"}}),
                                              dir.path());
    QVERIFY(!result.damaged);
    QCOMPARE(result.failedPath, QString());
    QCOMPARE(result.written, (QSet<QString>{u"docs/readme.txt"_s, u"lib/plugins/p.so"_s, u"top.txt"_s}));
    QCOMPARE(readFile(dir.filePath(u"docs/readme.txt"_s)), QByteArray("read me"));
    QCOMPARE(readFile(dir.filePath(u"lib/plugins/p.so"_s)), QByteArray("plugin"));
    QCOMPARE(readFile(dir.filePath(u"kept.txt"_s)), QByteArray("old"));
}

void TestPackageUnpack::symbolicLinkEntryIsNotWritten()
{
    QTemporaryDir dir;
    const UnpackResult result = unpackPackage(
        zipArchive({{"link", "/etc/passwd", S_IFLNK | 0777}, {"quilmo", "p", S_IFREG | 0755}}), dir.path());
    QCOMPARE(result.written, QSet<QString>{u"quilmo"_s});
    QVERIFY(!QFileInfo::exists(dir.filePath(u"link"_s)));
    QVERIFY(!QFileInfo(dir.filePath(u"link"_s)).isSymLink());
}

void TestPackageUnpack::linkInTheFolderIsReplacedNotFollowed()
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString folder = dir.filePath(u"install"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(outside.path(), folder + u"/lib"_s));
    QVERIFY(QFile::link(outside.filePath(u"target"_s), folder + u"/data"_s));
    const UnpackResult result = unpackPackage(zipArchive({{"lib/x.so", "x"}, {"data", "d"}}), folder);
    QVERIFY(!result.damaged);
    QCOMPARE(result.failedPath, QString());
    QVERIFY(QDir(outside.path()).isEmpty());
    QVERIFY(!QFileInfo(folder + u"/lib"_s).isSymLink());
    QCOMPARE(readFile(folder + u"/lib/x.so"_s), QByteArray("x"));
    QCOMPARE(readFile(folder + u"/data"_s), QByteArray("d"));
}

void TestPackageUnpack::modesKeepOnlyTheirRwxBits()
{
    QTemporaryDir dir;
    QFile existing(dir.filePath(u"tool"_s));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QVERIFY(chmod(QFile::encodeName(existing.fileName()).constData(), 0750) == 0);
    const UnpackResult result = unpackPackage(zipArchive({{"quilmo", "p", S_IFREG | S_ISUID | S_ISVTX | 0755},
                                                          {"private.txt", "s", S_IFREG | 0600},
                                                          {"dos.txt", "d"},
                                                          {"tool", "t"}}),
                                              dir.path());
    QCOMPARE(result.written.size(), 4);
    QCOMPARE(modeOf(dir.filePath(u"quilmo"_s)) & 07777, mode_t(0755));
    QCOMPARE(modeOf(dir.filePath(u"private.txt"_s)) & 07777, mode_t(0600));
    QCOMPARE(modeOf(dir.filePath(u"dos.txt"_s)) & 07777, mode_t(0644));
    // A file made on Windows over one the installation already had keeps that one's mode.
    QCOMPARE(modeOf(dir.filePath(u"tool"_s)) & 07777, mode_t(0750));
}

void TestPackageUnpack::laterDuplicateWins()
{
    QTemporaryDir dir;
    const UnpackResult result =
        unpackPackage(zipArchive({{"a.txt", "first"}, {"a.txt", "second"}}), dir.path());
    QCOMPARE(result.written, QSet<QString>{u"a.txt"_s});
    QCOMPARE(readFile(dir.filePath(u"a.txt"_s)), QByteArray("second"));
}

void TestPackageUnpack::onlyFoldersWriteNoFile()
{
    QTemporaryDir dir;
    const UnpackResult result = unpackPackage(zipArchive({{"a/", {}}, {"a/b/", {}}}), dir.path());
    QVERIFY(!result.damaged);
    QVERIFY(result.written.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(u"a/b"_s)).isDir());
}

void TestPackageUnpack::damagedEntryStopsTheRun()
{
    QByteArray archive = zipArchive({{"quilmo", "PROGRAM-BYTES-0123456789"}, {"after.txt", "after"}});
    const qsizetype at = archive.indexOf("PROGRAM-BYTES");
    QVERIFY(at > 0);
    archive[at] = 'X'; // the stored checksum no longer matches
    QTemporaryDir dir;
    const UnpackResult result = unpackPackage(archive, dir.path());
    QVERIFY(result.damaged);
    QVERIFY(!result.written.contains(u"quilmo"_s));
    QVERIFY(!QFile::exists(dir.filePath(u"after.txt"_s)));
}

void TestPackageUnpack::notAnArchiveIsDamaged()
{
    QTemporaryDir dir;
    const UnpackResult result = unpackPackage(QByteArray("PK\x03\x04 not really a zip"), dir.path());
    QVERIFY(result.damaged);
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_MAIN(TestPackageUnpack)
#include "tst_package_unpack.moc"

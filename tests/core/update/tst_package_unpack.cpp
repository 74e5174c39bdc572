/*
 * Feeds archives built in memory by zipArchive to unpackPackage, each under a fresh temporary
 * folder, and checks both what the returned UnpackResult reports and what then lies on the disk.
 * The cases cover names that would leave the folder, links, file modes, size limits, duplicates
 * and damaged data. A test with a _data twin runs once for each row of it. The tests share no
 * state, so their order does not matter.
 */
#include "core/update/entry_name.h"
#include "core/update/package_unpack.h"
#include "support/deflated_zeros.h"
#include "support/zip_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file is there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat, not stat: for a link this gives the mode of the link itself. 0 means the path could not
// be examined, and no row expects 0 as the written mode.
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
    void modesAreExecutableOrPlain_data();
    void modesAreExecutableOrPlain();
    void beyondTheBoundNothingIsWritten();
    void entryUnpackingBeyondItsSizeIsRefused();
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
    // Two dots are a parent step only when they are the whole path component; as part of a longer
    // name they must pass.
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
    // An unsafe name is skipped rather than treated as damage: the run goes on, and the harmless
    // second entry is still written.
    QVERIFY(!result.damaged);
    QVERIFY(result.written.contains(u"quilmo"_s));
    QCOMPARE(result.written.size(), safe ? 2 : 1);
    if (!safe) {
        // From a/b/install, "../x" would land at a/b/x, and so would "a/../../x", which first goes
        // down one level. The last check below makes sure that the name was not merely cut down to
        // its final part and written inside the folder.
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
    // Paths are reported relative to the folder with forward slashes: "lib\\plugins\\p.so" becomes
    // lib/plugins/p.so and "./top.txt" becomes top.txt. The folder entry "docs/" is not counted as
    // written.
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
    // exists() follows links and returns false for a dangling one, so only this check would notice
    // a link whose target is missing.
    QVERIFY(!QFileInfo(dir.filePath(u"link"_s)).isSymLink());
}

void TestPackageUnpack::linkInTheFolderIsReplacedNotFollowed()
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString folder = dir.filePath(u"install"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(outside.path(), folder + u"/lib"_s));
    // The target does not exist yet, so writing through this link would create it in the outside
    // folder. The link above tests the other case, a folder on the way to the file. The outside
    // folder staying empty shows that neither was followed.
    QVERIFY(QFile::link(outside.filePath(u"target"_s), folder + u"/data"_s));
    const UnpackResult result = unpackPackage(zipArchive({{"lib/x.so", "x"}, {"data", "d"}}), folder);
    QVERIFY(!result.damaged);
    QCOMPARE(result.failedPath, QString());
    QVERIFY(QDir(outside.path()).isEmpty());
    QVERIFY(!QFileInfo(folder + u"/lib"_s).isSymLink());
    QCOMPARE(readFile(folder + u"/lib/x.so"_s), QByteArray("x"));
    QCOMPARE(readFile(folder + u"/data"_s), QByteArray("d"));
}

void TestPackageUnpack::modesAreExecutableOrPlain_data()
{
    QTest::addColumn<std::optional<quint32>>("entryMode");
    QTest::addColumn<mode_t>("existing"); // 0: no file there before
    QTest::addColumn<mode_t>("written");
    QTest::newRow("world-writable program")
        << std::optional<quint32>(S_IFREG | 0777) << mode_t(0) << mode_t(0755);
    QTest::newRow("world-writable file")
        << std::optional<quint32>(S_IFREG | 0666) << mode_t(0) << mode_t(0644);
    // The special bits must go: 0755 with set-user-id and sticky comes out as plain 0755.
    QTest::newRow("set-user-id") << std::optional<quint32>(S_IFREG | S_ISUID | S_ISVTX | 0755) << mode_t(0)
                                 << mode_t(0755);
    QTest::newRow("owner only") << std::optional<quint32>(S_IFREG | 0600) << mode_t(0) << mode_t(0644);
    QTest::newRow("owner may run") << std::optional<quint32>(S_IFREG | 0700) << mode_t(0) << mode_t(0755);
    QTest::newRow("dos, new") << std::optional<quint32>() << mode_t(0) << mode_t(0644);
    // Without a Unix mode in the entry, the file already there decides: 0750 has a run bit, so the
    // result is 0755, while 0666 in the next row gives 0644.
    QTest::newRow("dos over a program") << std::optional<quint32>() << mode_t(0750) << mode_t(0755);
    QTest::newRow("dos over a file") << std::optional<quint32>() << mode_t(0666) << mode_t(0644);
    // A mode in the entry outranks the existing file, so 0644 over 0777 takes the run bits away.
    QTest::newRow("over a program") << std::optional<quint32>(S_IFREG | 0644) << mode_t(0777) << mode_t(0644);
}

void TestPackageUnpack::modesAreExecutableOrPlain()
{
    QFETCH(std::optional<quint32>, entryMode);
    QFETCH(mode_t, existing);
    QFETCH(mode_t, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tool"_s);
    if (existing) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        // chmod after creation, because the umask would trim a mode given when the file is made.
        QVERIFY(chmod(QFile::encodeName(path).constData(), existing) == 0);
    }
    const UnpackResult result = unpackPackage(zipArchive({{"tool", "t", entryMode}}), dir.path());
    QCOMPARE(result.written, QSet<QString>{u"tool"_s});
    // The mask drops the file type but keeps the set-id and sticky bits, so a leftover one fails
    // the comparison.
    QCOMPARE(modeOf(path) & 07777, written);
}

void TestPackageUnpack::beyondTheBoundNothingIsWritten()
{
    // About 2 MB that unpack to 2 GiB of zeros, honestly declared, after a small file that fits.
    const DeflatedZeros zeros = deflatedZeros(2048);
    QVERIFY(zeros.stream.size() < 4 * 1024 * 1024);
    QTemporaryDir dir;
    const UnpackResult result = unpackPackage(
        zipArchive({{"readme.txt", "fits"}, {"quilmo", zeros.stream, S_IFREG | 0755, zeros.inflated}}),
        dir.path());
    QVERIFY(result.tooLarge);
    QVERIFY(!result.noSpace());
    // Not even readme.txt may remain, though it would fit by itself: the bound applies to the
    // package as a whole.
    QVERIFY(result.written.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestPackageUnpack::entryUnpackingBeyondItsSizeIsRefused()
{
    // The same stream declaring one MiB: it is stopped right after that, and what it wrote goes.
    DeflatedZeros zeros = deflatedZeros(2048);
    // 1 << 20 is 1048576 bytes, well within the bound, so the declared size raises no objection
    // and only the unpacked data itself can reveal the excess.
    zeros.inflated.size = 1 << 20;
    QTemporaryDir dir;
    const UnpackResult result = unpackPackage(
        zipArchive({{"readme.txt", "fits"}, {"quilmo", zeros.stream, S_IFREG | 0755, zeros.inflated}}),
        dir.path());
    QVERIFY(result.damaged);
    QVERIFY(!result.tooLarge);
    // Unlike a package over the bound, this one fails midway, so the entry finished before it
    // stays written and reported.
    QCOMPARE(result.written, QSet<QString>{u"readme.txt"_s});
    QVERIFY(!QFileInfo::exists(dir.filePath(u"quilmo"_s)));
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
    // The folders are made but do not count as written files. The updater's tests expect such a
    // package to be refused as empty or damaged.
    QVERIFY(result.written.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(u"a/b"_s)).isDir());
}

void TestPackageUnpack::damagedEntryStopsTheRun()
{
    QByteArray archive = zipArchive({{"quilmo", "PROGRAM-BYTES-0123456789"}, {"after.txt", "after"}});
    const qsizetype at = archive.indexOf("PROGRAM-BYTES");
    // The text can be found only if zipArchive stores it uncompressed. indexOf gives -1 when it is
    // missing, and the index below would then be invalid.
    QVERIFY(at > 0);
    archive[at] = 'X'; // the stored checksum no longer matches
    QTemporaryDir dir;
    const UnpackResult result = unpackPackage(archive, dir.path());
    QVERIFY(result.damaged);
    QVERIFY(!result.written.contains(u"quilmo"_s));
    // Damage ends the run, whereas an unsafe name is only skipped: the intact entry after it must
    // not appear.
    QVERIFY(!QFile::exists(dir.filePath(u"after.txt"_s)));
}

void TestPackageUnpack::notAnArchiveIsDamaged()
{
    QTemporaryDir dir;
    // The bytes begin with a zip entry's signature, so a check of the first four bytes alone would
    // accept them.
    const UnpackResult result = unpackPackage(QByteArray("PK\x03\x04 not really a zip"), dir.path());
    QVERIFY(result.damaged);
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_MAIN(TestPackageUnpack)
#include "tst_package_unpack.moc"

/*
 * Checks the program's private temporary folder from inside the process and after a process has
 * ended. Removal at exit can't be seen by the process that exits, so the test starts its own
 * executable again with a special argument. main sends that run to writeAndExit, which fills the
 * folder and prints its path, and the parent checks that the path is gone.
 */
#include "core/platform/private_temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kChild = "--write-and-exit";

// The child run: makes the folder, leaves a document and a subfolder in it, prints its path and exits.
int writeAndExit(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = privateTempPath(u"doc"_s, u"html"_s);
    // The file and the subfolder mean that removing an empty folder is not enough to pass.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !QDir(privateTempFolder()).mkdir(u"inner"_s))
        return 1;
    file.write("document");
    file.close();
    QTextStream(stdout) << privateTempFolder() << Qt::endl;
    return 0;
}

} // namespace

class TestPrivateTempFolder : public QObject
{
    Q_OBJECT

private slots:
    void ownerOnly();
    void removedAtExit();
};

void TestPrivateTempFolder::ownerOnly()
{
    const QString folder = privateTempFolder();
    QVERIFY(!folder.isEmpty());
    QCOMPARE(privateTempFolder(), folder);
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(folder).constData(), &info), 0);
    // st_mode also holds the file type, so the mask keeps the permission bits alone.
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    QCOMPARE(QFileInfo(privateTempPath(u"a"_s, u"txt"_s)).absolutePath(), folder);
}

void TestPrivateTempFolder::removedAtExit()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QLatin1StringView(kChild)});
    QVERIFY(child.waitForFinished(60'000));
    QCOMPARE(child.exitCode(), 0);
    const QString folder = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    // An empty or garbled path would not exist either, so the name is checked first.
    QVERIFY(folder.contains(u"quilmo-"_s));
    QVERIFY(!QFileInfo::exists(folder));
}

int main(int argc, char *argv[])
{
    // This comes before QTest::qExec, which does not know the option.
    if (argc == 2 && qstrcmp(argv[1], kChild) == 0)
        return writeAndExit(argc, argv);
    QCoreApplication app(argc, argv);
    TestPrivateTempFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_private_temp_folder.moc"

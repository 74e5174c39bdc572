#include "core/ui/font_folder.h"
#include "core/update/finishing_role.h"
#include "core/update/staging_folder.h"
#include "core/update/staging_prepare.h"
#include "support/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The release package holds a program folder as the install rules lay it out (the names come from them); the
// updater's own preparation must leave the executable where the finishing role starts it, with the library
// and the fonts where the program finds them.
namespace {

const QString kProgram = QStringLiteral(QUILMO_PROGRAM_FILE);
const QString kLibrary = QStringLiteral(QUILMO_LIBRARY_FILE);
const QString kFonts = QStringLiteral(QUILMO_FONTS_FOLDER);
const QString kIcon = QStringLiteral(QUILMO_ICON_FILE);
const QString kFont = kFonts + u"/Oswald_400Regular.ttf"_s;

bool writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size() && (file.close(), true) &&
           chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What `cmake --install --component program` leaves in folder, each file marked with the build.
bool layOutProgramFolder(const QString &folder, const QByteArray &build)
{
    return writeFile(folder + u'/' + kProgram, "program " + build, 0755) &&
           writeFile(folder + u'/' + kLibrary, "library " + build) &&
           writeFile(folder + u'/' + kFont, "font " + build) && writeFile(folder + u'/' + kIcon, "<svg/>");
}

// The folder's entries with their modes, each name after prefix: scripts/package zips the contents, "".
QByteArray zipFolder(const QString &folder, const QString &prefix)
{
    QList<ZipEntry> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        struct stat status;
        if (stat(QFile::encodeName(info.filePath()).constData(), &status) != 0)
            return {};
        const QString name =
            prefix + QDir(folder).relativeFilePath(info.filePath()) + (info.isDir() ? u"/"_s : u""_s);
        entries.append(
            {name.toUtf8(), info.isDir() ? QByteArray() : readFile(info.filePath()), status.st_mode});
    }
    return zipArchive(entries);
}

} // namespace

class TestReleasePackage : public QObject
{
    Q_OBJECT

private slots:
    void packageOfAnInstallFolderIsPrepared();
    void packageOfTheFolderItselfIsRefused();
};

void TestReleasePackage::packageOfAnInstallFolderIsPrepared()
{
    QTemporaryDir dir;
    const QString installed = dir.filePath(u"quilmo"_s);
    const QString release = dir.filePath(u"release"_s);
    QVERIFY(layOutProgramFolder(installed, "old"));
    // The desktop entry names its own installation: the package leaves it out and the update keeps it.
    QVERIFY(writeFile(installed + u"/quilmo.desktop"_s, "[Desktop Entry]"));
    QVERIFY(layOutProgramFolder(release, "new"));
    const QByteArray package = zipFolder(release, {});
    QVERIFY(package.startsWith("PK"));

    const QString staging = StagingFolder::pathFor(installed, 1);
    QVERIFY(StagingFolder::create(staging));
    QCOMPARE(prepareStaging(package, installed, staging, kProgram), QString());

    const QString executable = FinishingRole::executablePath(staging, kProgram);
    QVERIFY2(QFileInfo(executable).isExecutable(), qPrintable(executable + u" is not runnable"_s));
    QCOMPARE(readFile(executable), QByteArray("program new"));
    QCOMPARE(readFile(QFileInfo(executable).absolutePath() + u'/' + kLibrary), QByteArray("library new"));
    QCOMPARE(fontFolder(staging), staging + u'/' + kFonts);
    QCOMPARE(readFile(staging + u'/' + kFont), QByteArray("font new"));
    QCOMPARE(readFile(staging + u"/quilmo.desktop"_s), QByteArray("[Desktop Entry]"));
    // The program folder is left alone until the finishing role swaps the two.
    QCOMPARE(readFile(FinishingRole::executablePath(installed, kProgram)), QByteArray("program old"));
}

void TestReleasePackage::packageOfTheFolderItselfIsRefused()
{
    QTemporaryDir dir;
    const QString installed = dir.filePath(u"quilmo"_s);
    const QString release = dir.filePath(u"release"_s);
    QVERIFY(layOutProgramFolder(installed, "old"));
    QVERIFY(layOutProgramFolder(release, "new"));
    // An archive of the folder rather than of its contents holds the executable one level down.
    const QByteArray package = zipFolder(release, u"quilmo-9.9.9/"_s);

    const QString staging = StagingFolder::pathFor(installed, 2);
    QVERIFY(StagingFolder::create(staging));
    QCOMPARE(prepareStaging(package, installed, staging, kProgram),
             u"В обновлении не найден "_s + kProgram + u". Архив собран неверно."_s);
    StagingFolder::remove(staging);
}

QTEST_MAIN(TestReleasePackage)
#include "tst_release_package.moc"

#include "core/update/finishing_role.h"
#include "core/update/updater.h"
#include "core/update/write_test.h"
#include "support/deflated_zeros.h"
#include "support/recording_process.h"
#include "support/recording_update_platform.h"
#include "support/test_env.h"
#include "support/zip_writer.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// Lets an Answer travel through a data column, from addColumn to QFETCH.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const QString kDamaged = u"Архив обновления пустой или повреждён."_s;

// Returns void because a failing QVERIFY expands to a bare return. The caller is not stopped by
// it; the test is only marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites the first stored byte of the program, 'N', with 'X'. The archive's structure stays
// valid and only the checksum disagrees.
QByteArray damaged()
{
    QByteArray archive = zipArchive({{"quilmo", "NEW-PROGRAM-BYTES", S_IFREG | 0755}});
    archive[archive.indexOf("NEW-PROGRAM")] = 'X';
    return archive;
}

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private:
    // One environment serves the whole class, so the server and its list of requests outlive a
    // single test.
    TestEnv env;
    QString root;    // the folder that holds the installation and nothing else
    QString program; // the installation's folder

    // What the folder beside the installation holds: nothing must be left there after a failure.
    QStringList besideInstallation() const
    {
        return QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

private slots:
    void init();
    void preparesTheNewFolderAndHandsOver();
    void failuresLeaveNothingBehind_data();
    void failuresLeaveNothingBehind();
    void unwritableFolderFailsBeforeAnyDownload();
    void writeTestMessages_data();
    void writeTestMessages();
};

// Qt Test calls this before each test function and each data row, so what one row leaves in root
// cannot affect the next.
void TestUpdater::init()
{
    root = env.dir.filePath(u"scratch"_s);
    QDir(root).removeRecursively();
    program = root + u"/quilmo"_s;
    QVERIFY(QDir().mkpath(program));
    writeFile(program + u"/quilmo"_s, "old");
    writeFile(program + u"/kept.txt"_s, "kept");
    QVERIFY(QFile::setPermissions(program + u"/quilmo"_s, QFile::ReadOwner | QFile::WriteOwner |
                                                              QFile::ExeOwner | QFile::ReadGroup |
                                                              QFile::ReadOther));
    // An unusual mode on purpose: a new folder would hardly get 0751 by default, so the comparison
    // of permissions in the success test shows that they were copied.
    QVERIFY(chmod(QFile::encodeName(program).constData(), 0751) == 0);
}

void TestUpdater::preparesTheNewFolderAndHandsOver()
{
    env.server.on("GET", u"/download-zip"_s,
                  Answer::raw(zipArchive({{"quilmo", "new", S_IFREG | 0644}, {"marker.txt", "marker"}}),
                              "application/zip"));
    RecordingUpdatePlatform platform(program + u"/quilmo"_s);
    RecordingProcess process;
    QStringList statuses;
    QList<std::optional<double>> fractions;
    const QString failure = await(Updater::downloadAndApply(
        [&fractions](std::optional<double> fraction) { fractions.append(fraction); },
        [&statuses](const QString &text) { statuses.append(text); }));

    QCOMPARE(failure, QString());
    QCOMPARE(statuses, (QStringList{u"Скачиваю обновление…"_s, u"Распаковываю…"_s,
                                    u"Подготовка к установке…"_s, u"Перезапуск…"_s}));
    // The next two checks read the last two entries: a full 1.0 at the end of the download, then
    // an empty value, for the steps that have no measurable progress.
    QVERIFY(fractions.size() >= 2);
    QCOMPARE(fractions.at(fractions.size() - 2), std::optional<double>(1.0));
    QCOMPARE(fractions.last(), std::optional<double>());
    QCOMPARE(platform.exits, QList<int>{0});

    // The program folder is untouched; the prepared one beside it is the old folder plus the package.
    QCOMPARE(readFile(program + u"/quilmo"_s), QByteArray("old"));
    QVERIFY(!QFile::exists(program + u"/marker.txt"_s));
    QCOMPARE(QDir(program).entryList(QDir::Files), (QStringList{u"kept.txt"_s, u"quilmo"_s}));
    const QStringList beside = besideInstallation();
    QCOMPARE(beside.size(), 2);
    // The folder beside the installation has a name not known beforehand, so it is picked as
    // whichever of the two entries is not quilmo.
    const QString staging = root + u'/' + beside.at(beside.at(0) == u"quilmo" ? 1 : 0);
    QVERIFY(staging.contains(u"/quilmo_update_"_s));
    QCOMPARE(readFile(staging + u"/quilmo"_s), QByteArray("new"));
    QCOMPARE(readFile(staging + u"/marker.txt"_s), QByteArray("marker"));
    QCOMPARE(readFile(staging + u"/kept.txt"_s), QByteArray("kept"));
    // The package marks quilmo as 0644, which unpacking alone would leave without a run bit, so
    // preparing the folder has to make it executable.
    QVERIFY(QFileInfo(staging + u"/quilmo"_s).isExecutable());
    QCOMPARE(QFileInfo(staging).permissions(), QFileInfo(program).permissions());

    QCOMPARE(process.starts.size(), 1);
    // The executable of the existing installation is the one started; its arguments carry the
    // process id, the prepared folder and the folder to be replaced.
    QCOMPARE(process.starts.first().program, program + u"/quilmo"_s);
    QCOMPARE(process.starts.first().arguments, FinishingRole::arguments(platform.pid, staging, program));
}

void TestUpdater::failuresLeaveNothingBehind_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("404") << Answer::raw("no", "text/plain", 404) << u"Не удалось скачать обновление (404)."_s;
    QTest::newRow("no executable") << Answer::raw(zipArchive({{"quilmo.exe", "windows"}}), "application/zip")
                                   << u"В обновлении не найден quilmo. Архив собран неверно."_s;
    // The executable must lie at the top of the archive; it is not searched for in subfolders.
    QTest::newRow("executable in a folder")
        << Answer::raw(zipArchive({{"bin/quilmo", "nested"}}), "application/zip")
        << u"В обновлении не найден quilmo. Архив собран неверно."_s;
    // The unsafe name is skipped, which leaves no written file, so the package is reported as
    // empty or damaged, just like one with only folders.
    QTest::newRow("only an escaping name")
        << Answer::raw(zipArchive({{"../x", "evil"}}), "application/zip") << kDamaged;
    QTest::newRow("only folders") << Answer::raw(zipArchive({{"a/", {}}}), "application/zip") << kDamaged;
    QTest::newRow("damaged entry") << Answer::raw(damaged(), "application/zip") << kDamaged;
    const DeflatedZeros zeros = deflatedZeros(2048);
    // 2048 MiB of zeros, honestly declared, is twice the 1 GB named in the message.
    QTest::newRow("unpacks to 2 GiB")
        << Answer::raw(zipArchive({{"quilmo", zeros.stream, S_IFREG | 0755, zeros.inflated}}),
                       "application/zip")
        << u"Обновление слишком большое: распакованное больше 1 ГБ."_s;
}

void TestUpdater::failuresLeaveNothingBehind()
{
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    env.server.on("GET", u"/download-zip"_s, answer);
    RecordingUpdatePlatform platform(program + u"/quilmo"_s);
    RecordingProcess process;
    QStringList statuses;
    // No progress function is passed, so the updater also has to manage without one.
    const QString failure =
        await(Updater::downloadAndApply({}, [&statuses](const QString &text) { statuses.append(text); }));
    QCOMPARE(failure, message);
    QVERIFY(!statuses.contains(u"Перезапуск…"_s));
    QVERIFY(platform.exits.isEmpty());
    QVERIFY(process.starts.isEmpty());
    QCOMPARE(besideInstallation(), QStringList{u"quilmo"_s});
    QCOMPARE(QDir(program).entryList(QDir::Files), (QStringList{u"kept.txt"_s, u"quilmo"_s}));
    QCOMPARE(readFile(program + u"/quilmo"_s), QByteArray("old"));
    // The prepared folder would lie directly in root, so "../x" unpacked from there would end up
    // here.
    QVERIFY(!QFile::exists(root + u"/x"_s));
}

void TestUpdater::unwritableFolderFailsBeforeAnyDownload()
{
    // The server still remembers the downloads of earlier tests; without this the check for no
    // requests would count them.
    env.server.clearRequests();
    // root/gone is never created, so the write test in the program's folder has to fail, before
    // the first status and the first request.
    const QString missing = root + u"/gone/quilmo"_s;
    RecordingUpdatePlatform platform(missing);
    QStringList statuses;
    const QString failure =
        await(Updater::downloadAndApply({}, [&statuses](const QString &text) { statuses.append(text); }));
    QCOMPARE(failure, writeTestFailure(root + u"/gone"_s));
    QVERIFY(statuses.isEmpty());
    QVERIFY(env.server.requestsTo(u"/download-zip"_s).isEmpty());
    QCOMPARE(besideInstallation(), QStringList{u"quilmo"_s});
}

void TestUpdater::writeTestMessages_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("protectedFolder");
    QTest::newRow("program files") << u"C:\\Program Files\\QUILMO"_s << true;
    // Upper case here and mixed case above: recognising a protected folder must not depend on
    // case.
    QTest::newRow("program files x86") << u"C:\\PROGRAM FILES (X86)\\QUILMO"_s << true;
    QTest::newRow("system32") << u"C:\\Windows\\System32\\q"_s << true;
    QTest::newRow("plain folder") << u"/opt/quilmo"_s << false;
}

void TestUpdater::writeTestMessages()
{
    QFETCH(QString, folder);
    QFETCH(bool, protectedFolder);
    const QString message = writeTestFailure(folder);
    // The text for a protected folder is checked by its fixed start and end, while the general one
    // must also name the folder.
    if (protectedFolder) {
        QVERIFY(message.startsWith(u"Нет прав на запись в папку приложения.\n\nКВИЛМО-2 установлен"_s));
        QVERIFY(message.endsWith(u"(например, C:\\QUILMO)."_s));
    } else {
        QVERIFY(message.startsWith(u"Не удалось подготовить папку к обновлению.\n\nПапка: "_s + folder +
                                   u"\n\n"_s));
        QVERIFY(message.endsWith(u"Попробуйте закрыть другие программы и повторить."_s));
    }
}

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"

/*
 * Exercises the last stage of an update, in which a helper waits for the old process to end, swaps
 * the prepared folder with the installed one, starts the program and removes the old folder. The
 * tests run it on small scratch folders whose files hold only the words old, new and marker, so
 * reading a file tells which folder ended up where. Failures are provoked one at a time: a refused
 * start, an old process that is still running and a prepared folder that is gone. Parsing of the
 * command line, the folder exchange and the process check are also tested on their own.
 */
#include "core/update/finishing_role.h"
#include "core/update/folder_swap.h"
#include "support/recording_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// QVERIFY returns from this helper only, so after a failure here the test is marked failed but its
// remaining lines still run. Empty permissions leave the file as it was created.
void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty bytes, so comparing with old or new fails for it too.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QFile::Permissions kExecutable =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;

// A scratch installation and the prepared folder beside it, each with its own program.
struct Installation
{
    // Must stay above program and staging: members are initialised in order of declaration and
    // both paths are built from it. Its destructor removes the whole tree.
    QTemporaryDir root;
    QString program = root.filePath(u"quilmo"_s);
    QString staging = root.filePath(u"quilmo_update_1"_s);

    Installation()
    {
        QDir().mkpath(program);
        QDir().mkpath(staging);
        writeFile(program + u"/quilmo"_s, "old", kExecutable);
        writeFile(staging + u"/quilmo"_s, "new", kExecutable);
        // Exists only in the prepared folder, so its presence shows that the folder as a whole was
        // exchanged, not just the program file.
        writeFile(staging + u"/marker.txt"_s, "marker");
    }
};

// The id of a process that has ended: a child that ran and was collected.
qint64 endedProcessId()
{
    QProcess child;
    child.start(u"true"_s, {});
    child.waitForStarted();
    // Has to be read before waitForFinished, since QProcess reports 0 once the child has ended.
    const qint64 pid = child.processId();
    child.waitForFinished();
    return pid;
}

} // namespace

class TestFinishingRole : public QObject
{
    Q_OBJECT

private slots:
    void argumentsRoundTrip();
    void parseRefusesOtherCommandLines_data();
    void parseRefusesOtherCommandLines();
    void swapsStartsAndRemovesTheOldFolder();
    void restoresWhenTheStartIsRefused();
    void givesUpWhileTheOldProcessRuns();
    void failedSwapStartsTheOldProgram();
    void exchangeWithoutTheAtomicStep();
    void runningAndEndedProcesses();
};

void TestFinishingRole::argumentsRoundTrip()
{
    const QStringList arguments =
        FinishingRole::arguments(1234, u"/opt/quilmo_update_9"_s, u"/opt/my quilmo"_s);
    QCOMPARE(arguments.first(), u"--finish-update"_s);
    // parse expects a full command line, with the program's own path in front of the arguments.
    const auto parsed = FinishingRole::parse(QStringList{u"/opt/my quilmo/quilmo"_s} + arguments);
    QVERIFY(parsed);
    QCOMPARE(parsed->processId, 1234);
    QCOMPARE(parsed->stagingFolder, u"/opt/quilmo_update_9"_s);
    QCOMPARE(parsed->programFolder, u"/opt/my quilmo"_s);
}

void TestFinishingRole::parseRefusesOtherCommandLines_data()
{
    QTest::addColumn<QStringList>("commandLine");
    QTest::newRow("plain start") << QStringList{u"quilmo"_s};
    QTest::newRow("messenger window") << QStringList{u"quilmo"_s, u"--messenger"_s, u"a@b"_s};
    QTest::newRow("bad pid") << QStringList{u"quilmo"_s, u"--finish-update"_s, u"x"_s, u"/a"_s, u"/b"_s};
    QTest::newRow("zero pid") << QStringList{u"quilmo"_s, u"--finish-update"_s, u"0"_s, u"/a"_s, u"/b"_s};
    // One element short: the process id and a single folder.
    QTest::newRow("missing folder") << QStringList{u"quilmo"_s, u"--finish-update"_s, u"12"_s, u"/a"_s};
    QTest::newRow("empty folder") << QStringList{u"quilmo"_s, u"--finish-update"_s, u"12"_s, u"/a"_s, u""_s};
}

void TestFinishingRole::parseRefusesOtherCommandLines()
{
    QFETCH(QStringList, commandLine);
    QVERIFY(!FinishingRole::parse(commandLine));
}

void TestFinishingRole::swapsStartsAndRemovesTheOldFolder()
{
    Installation installation;
    // Nothing passes this object to run, yet run's launches show up in its list, so it has to
    // exist before the call.
    RecordingProcess process;
    // With a process that has already ended there is nothing to wait for, and run can go on to the
    // swap.
    const FinishingRole::Args args{endedProcessId(), installation.staging, installation.program};
    QCOMPARE(FinishingRole::run(args, u"quilmo"_s, {1ms, 30}), 0);
    QCOMPARE(readFile(installation.program + u"/quilmo"_s), QByteArray("new"));
    QCOMPARE(readFile(installation.program + u"/marker.txt"_s), QByteArray("marker"));
    // After the swap this path held the old program, so its absence means the old version was
    // cleaned away.
    QVERIFY(!QFileInfo::exists(installation.staging));
    QCOMPARE(process.starts.size(), 1);
    QCOMPARE(process.starts.first().program, installation.program + u"/quilmo"_s);
    // Without arguments the new program starts plainly; a passed-on --finish-update would send it
    // into this role again.
    QVERIFY(process.starts.first().arguments.isEmpty());
}

void TestFinishingRole::restoresWhenTheStartIsRefused()
{
    Installation installation;
    RecordingProcess process;
    // Refused starts are still recorded, which is why two are counted below.
    process.refuse = true;
    const FinishingRole::Args args{endedProcessId(), installation.staging, installation.program};
    QCOMPARE(FinishingRole::run(args, u"quilmo"_s, {1ms, 30}), 1);
    QCOMPARE(readFile(installation.program + u"/quilmo"_s), QByteArray("old"));
    // The marker has to leave again with the new folder, which proves that the folders were
    // swapped back.
    QVERIFY(!QFileInfo::exists(installation.program + u"/marker.txt"_s));
    QVERIFY(!QFileInfo::exists(installation.staging));
    // The new program first, then the old one again.
    QCOMPARE(process.starts.size(), 2);
    // Both starts name the same path, because the swap changes what the folder holds and not where
    // it is.
    QCOMPARE(process.starts.at(1).program, installation.program + u"/quilmo"_s);
}

void TestFinishingRole::givesUpWhileTheOldProcessRuns()
{
    Installation installation;
    RecordingProcess process;
    // The test's own process is certain to be running for the whole call, so the wait can't
    // succeed.
    const FinishingRole::Args args{QCoreApplication::applicationPid(), installation.staging,
                                   installation.program};
    QCOMPARE(FinishingRole::run(args, u"quilmo"_s, {1ms, 30}), 1);
    QCOMPARE(readFile(installation.program + u"/quilmo"_s), QByteArray("old"));
    QCOMPARE(readFile(installation.staging + u"/quilmo"_s), QByteArray("new"));
    // Neither folder was touched, and no second copy is started beside the one still running.
    QVERIFY(process.starts.isEmpty());
}

void TestFinishingRole::failedSwapStartsTheOldProgram()
{
    Installation installation;
    RecordingProcess process;
    // With the prepared folder gone the swap has nothing to bring in.
    QVERIFY(QDir(installation.staging).removeRecursively());
    const FinishingRole::Args args{endedProcessId(), installation.staging, installation.program};
    QCOMPARE(FinishingRole::run(args, u"quilmo"_s, {1ms, 30}), 1);
    QCOMPARE(readFile(installation.program + u"/quilmo"_s), QByteArray("old"));
    // A single start: the old program is launched from its untouched folder, while the result of 1
    // still reports the failure.
    QCOMPARE(process.starts.size(), 1);
    QCOMPARE(process.starts.first().program, installation.program + u"/quilmo"_s);
}

void TestFinishingRole::exchangeWithoutTheAtomicStep()
{
    Installation installation;
    // The last argument turns the atomic step off, forcing the fallback even where the system
    // offers that step.
    QVERIFY(exchangeFolders(installation.staging, installation.program, false));
    QCOMPARE(readFile(installation.program + u"/quilmo"_s), QByteArray("new"));
    QCOMPARE(readFile(installation.staging + u"/quilmo"_s), QByteArray("old"));
    // No folder may be left behind under this extra name once the exchange is done.
    QVERIFY(!QFileInfo::exists(installation.staging + u".swap"_s));
    // A missing folder swaps nothing and leaves the other where it was.
    QVERIFY(!exchangeFolders(installation.root.filePath(u"gone"_s), installation.program, false));
    QVERIFY(!exchangeFolders(installation.root.filePath(u"gone"_s), installation.program, true));
    // Still new from the first exchange: neither failed call moved the program folder.
    QCOMPARE(readFile(installation.program + u"/quilmo"_s), QByteArray("new"));
}

void TestFinishingRole::runningAndEndedProcesses()
{
    QVERIFY(FinishingRole::isRunning(QCoreApplication::applicationPid()));
    QVERIFY(!FinishingRole::isRunning(endedProcessId()));
    QVERIFY(!FinishingRole::isRunning(0));
    // A child that has exited but is not yet collected still has an id: as a zombie it has ended.
    const pid_t zombie = fork();
    // The child leaves through _exit so that it doesn't run the exit handlers and static
    // destructors copied from the test process.
    if (zombie == 0)
        _exit(0);
    QVERIFY(zombie > 0);
    // Polled, because the child may not have exited yet when fork returns in the parent.
    QTRY_VERIFY(!FinishingRole::isRunning(zombie));
    // Signal 0 delivers nothing and only asks whether the id exists. Success here shows that the
    // zombie still holds its id, so a check by kill alone would have called it running.
    QVERIFY(kill(zombie, 0) == 0);
    // Collecting comes last, since it releases the id that the two checks above depend on.
    QCOMPARE(waitpid(zombie, nullptr, 0), zombie);
}

QTEST_MAIN(TestFinishingRole)
#include "tst_finishing_role.moc"

/*
 * Checks the one-time ticket that lets the main program open the messenger in a second process.
 * leave() puts a file into the user's runtime folder and returns an environment naming it; claim()
 * in the new process accepts the start if that file matches the arguments, and uses it up. The
 * tests play both sides in one process, passing the name on through the environment variable, and
 * point the runtime folder at a temporary directory.
 */
#include "shell/messenger_handoff.h"
#include "shell/messenger_window.h"
#include "support/recording_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const MessengerArgs kAdmin{u"admin@quilmo.local"_s, true, true};

QString ticketName(const QHash<QString, QString> &environment)
{
    return environment.value(QLatin1StringView(MessengerHandoff::kVariable));
}

} // namespace

class TestMessengerHandoff : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir runtime; // the user's private runtime folder for these tests

    // Does what starting a child with the returned environment would do: afterwards claim() finds
    // the name in this process's own environment.
    void handOver(const QString &name) { qputenv(MessengerHandoff::kVariable, name.toUtf8()); }
    // Hidden files are listed too, so a leftover ticket shows up even if its name begins with a
    // dot.
    QStringList tickets() const { return QDir(runtime.path()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase();
    void cleanup();
    void argumentsAloneRefuse();
    void handedOverOpensOnce();
    void otherValuesRefuse_data();
    void otherValuesRefuse();
    void namesOutsideTheFolderRefuse_data();
    void namesOutsideTheFolderRefuse();
    void ticketOthersMayReadRefuses();
    void openingStartsTheWindowWithATicket();
    void failedStartLeavesNoTicket();
};

void TestMessengerHandoff::initTestCase()
{
    QVERIFY(runtime.isValid());
    // Has to be set before the first leave() or claim(), or the tests would work in the real
    // runtime folder of whoever runs them.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

void TestMessengerHandoff::cleanup()
{
    // Runs after each test and each data row, so neither a name nor a file from one case can help
    // the next one to pass.
    qunsetenv(MessengerHandoff::kVariable);
    for (const QString &name : tickets())
        QFile::remove(runtime.filePath(name));
}

void TestMessengerHandoff::argumentsAloneRefuse()
{
    QVERIFY(!MessengerHandoff::claim(kAdmin));
}

void TestMessengerHandoff::handedOverOpensOnce()
{
    const QHash<QString, QString> environment = MessengerHandoff::leave(kAdmin);
    const QString name = ticketName(environment);
    // One file and no more, under the very name in the environment: the variable carries a bare
    // file name, not a path.
    QCOMPARE(tickets(), QStringList{name});
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(runtime.filePath(name)).constData(), &info), 0);
    // The mask drops the file type bits. What is left must be read and write for the owner and
    // nothing for group or others.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));

    handOver(name);
    QVERIFY(MessengerHandoff::claim(kAdmin));
    // A successful claim removes both the file and the variable, so processes started later do not
    // inherit the name.
    QVERIFY(tickets().isEmpty());
    QVERIFY(!qEnvironmentVariableIsSet(MessengerHandoff::kVariable));
    // The same name again opens nothing.
    handOver(name);
    QVERIFY(!MessengerHandoff::claim(kAdmin));
}

void TestMessengerHandoff::otherValuesRefuse_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("mayDelete");
    QTest::addColumn<bool>("mayManageGroups");
    // Each row differs from the ticket left in the test, which is for an ordinary user with both
    // rights off. The last two keep the user and switch on a single right.
    QTest::newRow("another user") << u"boss@quilmo.local"_s << true << true;
    QTest::newRow("delete right added") << u"user@quilmo.local"_s << true << false;
    QTest::newRow("group right added") << u"user@quilmo.local"_s << false << true;
}

void TestMessengerHandoff::otherValuesRefuse()
{
    QFETCH(QString, email);
    QFETCH(bool, mayDelete);
    QFETCH(bool, mayManageGroups);
    handOver(ticketName(MessengerHandoff::leave({u"user@quilmo.local"_s, false, false})));
    QVERIFY(!MessengerHandoff::claim({email, mayDelete, mayManageGroups}));
    // A refused claim uses the ticket up as well, so there is no second try with other values.
    QVERIFY(tickets().isEmpty());
}

void TestMessengerHandoff::namesOutsideTheFolderRefuse_data()
{
    QTest::addColumn<QString>("name");
    // The names cover a step up to the parent folder, an absolute path, and a plain name that does
    // not have the form of a ticket.
    QTest::newRow("parent") << u"../quilmo-messenger-00000000000000000000000000000000"_s;
    QTest::newRow("absolute") << u"/tmp/quilmo-messenger-00000000000000000000000000000000"_s;
    QTest::newRow("other file") << u"passwd"_s;
}

void TestMessengerHandoff::namesOutsideTheFolderRefuse()
{
    QFETCH(QString, name);
    handOver(name);
    QVERIFY(!MessengerHandoff::claim(kAdmin));
}

void TestMessengerHandoff::ticketOthersMayReadRefuses()
{
    const QString name = ticketName(MessengerHandoff::leave(kAdmin));
    // Opens a valid ticket to group and others. Contents and name still fit, so the mode alone
    // must cause the refusal.
    QVERIFY(chmod(QFile::encodeName(runtime.filePath(name)).constData(), 0644) == 0);
    handOver(name);
    QVERIFY(!MessengerHandoff::claim(kAdmin));
    QVERIFY(tickets().isEmpty());
}

void TestMessengerHandoff::openingStartsTheWindowWithATicket()
{
    // Created before the window is opened, so that the start is recorded here and no second
    // program runs.
    RecordingProcess process;
    QWidget screen;
    openMessengerWindow(&screen, {.canDeleteMessages = true, .canManageGroups = true}, kAdmin.email);
    QCOMPARE(process.starts.size(), 1);
    const RecordingProcess::Start &start = process.starts.first();
    // The messenger is this same executable, told by its arguments to open as the messenger.
    QCOMPARE(start.program, QCoreApplication::applicationFilePath());
    QCOMPARE(start.arguments,
             (QStringList{u"--messenger"_s, u"--email=admin@quilmo.local"_s, u"--del=1"_s, u"--groups=1"_s}));
    // The new process finds the ticket its environment names.
    handOver(ticketName(start.addedEnvironment));
    QVERIFY(MessengerHandoff::claim(kAdmin));
}

void TestMessengerHandoff::failedStartLeavesNoTicket()
{
    RecordingProcess process;
    // Makes the start fail. The attempt is still recorded, which is why one start is expected
    // below although nothing runs.
    process.refuse = true;
    QWidget screen;
    openMessengerWindow(&screen, {}, kAdmin.email);
    QCOMPARE(process.starts.size(), 1);
    // No process will come to claim the ticket, so openMessengerWindow has to take it back itself.
    QVERIFY(tickets().isEmpty());
}

QTEST_MAIN(TestMessengerHandoff)
#include "tst_messenger_handoff.moc"

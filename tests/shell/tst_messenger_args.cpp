/*
 * Pins down the command line by which the messenger is started as a program of its own. One test
 * feeds hand-written argument lists to parseMessengerArgs and compares the result, or its absence.
 * The other builds a list with messengerArguments, checks its exact form and parses it back, so
 * that the writing and the reading side cannot drift apart.
 */
#include "shell/messenger_args.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestMessengerArgs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void argumentsRoundTrip_data();
    void argumentsRoundTrip();
};

void TestMessengerArgs::parse_data()
{
    // The second column says whether a result is expected at all. Where it is false the remaining
    // columns are mere fillers, because parse() returns before it reads them.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("messenger");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("mayDelete");
    QTest::addColumn<bool>("mayManageGroups");

    QTest::newRow("no arguments") << QStringList{u"quilmo"_s} << false << QString() << false << false;
    // An e-mail alone does not ask for the messenger; the flag is needed as well.
    QTest::newRow("email without --messenger")
        << QStringList{u"quilmo"_s, u"--email=a@b.ru"_s} << false << QString() << false << false;
    QTest::newRow("all four") << QStringList{u"quilmo"_s, u"--messenger"_s, u"--email=a@b.ru"_s, u"--del=1"_s,
                                             u"--groups=1"_s}
                              << true << u"a@b.ru"_s << true << true;
    // The value has to follow the equals sign in the same argument. Here it is empty, and the
    // address after it is not picked up, so the whole list is refused.
    QTest::newRow("e-mail as the next argument")
        << QStringList{u"quilmo"_s, u"--messenger"_s, u"--email="_s, u"a@b.ru"_s} << false << QString()
        << false << false;
    QTest::newRow("spaces trimmed, any order, flags absent")
        << QStringList{u"quilmo"_s, u"--email=  a@b.ru  "_s, u"--messenger"_s} << true << u"a@b.ru"_s << false
        << false;
    // Trimming comes before the test for an empty value, so three spaces count as no e-mail and
    // give no result.
    QTest::newRow("e-mail of spaces only")
        << QStringList{u"--messenger"_s, u"--email=   "_s} << false << QString() << false << false;
    // A right is granted by the value 1 alone. Both "true" and "0" leave it off, yet the list as a
    // whole is still accepted.
    QTest::newRow("--del=true is false")
        << QStringList{u"--messenger"_s, u"--email=a@b.ru"_s, u"--del=true"_s, u"--groups=0"_s} << true
        << u"a@b.ru"_s << false << false;
    // A repeated argument does not override the earlier one, and the same holds for the rights in
    // the next row.
    QTest::newRow("first --email= wins")
        << QStringList{u"--messenger"_s, u"--email=first@b.ru"_s, u"--email=second@b.ru"_s} << true
        << u"first@b.ru"_s << false << false;
    QTest::newRow("first --del= wins")
        << QStringList{u"--messenger"_s, u"--email=a@b.ru"_s, u"--del=1"_s, u"--del=0"_s, u"--groups=1"_s}
        << true << u"a@b.ru"_s << true << true;
    QTest::newRow("--messenger must match exactly")
        << QStringList{u"--messenger=1"_s, u"--email=a@b.ru"_s} << false << QString() << false << false;
    QTest::newRow("other arguments ignored")
        << QStringList{u"-platform"_s, u"xcb"_s, u"--messenger"_s, u"--email=a@b.ru"_s, u"--groups=1"_s}
        << true << u"a@b.ru"_s << false << true;
}

void TestMessengerArgs::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, messenger);
    QFETCH(QString, email);
    QFETCH(bool, mayDelete);
    QFETCH(bool, mayManageGroups);

    const auto parsed = parseMessengerArgs(arguments);
    QCOMPARE(parsed.has_value(), messenger);
    // A refused list has nothing more to compare, and reading through the empty optional would be
    // undefined behaviour.
    if (!parsed)
        return;
    QCOMPARE(parsed->email, email);
    QCOMPARE(parsed->mayDeleteMessages, mayDelete);
    QCOMPARE(parsed->mayManageGroups, mayManageGroups);
}

void TestMessengerArgs::argumentsRoundTrip_data()
{
    QTest::addColumn<bool>("mayDelete");
    QTest::addColumn<bool>("mayManageGroups");
    QTest::newRow("both") << true << true;
    QTest::newRow("neither") << false << false;
    QTest::newRow("delete only") << true << false;
}

void TestMessengerArgs::argumentsRoundTrip()
{
    QFETCH(bool, mayDelete);
    QFETCH(bool, mayManageGroups);
    // Mixed case on purpose: the address has to come through both directions unchanged, not
    // lowered.
    const QStringList arguments = messengerArguments({u"Ivan.Petrov@Plant.ru"_s, mayDelete, mayManageGroups});
    // Both rights are written out even when off, as "=0", and the order is fixed. The parentheses
    // keep the commas inside the braces from being taken as separate macro arguments.
    QCOMPARE(arguments, (QStringList{u"--messenger"_s, u"--email=Ivan.Petrov@Plant.ru"_s,
                                     mayDelete ? u"--del=1"_s : u"--del=0"_s,
                                     mayManageGroups ? u"--groups=1"_s : u"--groups=0"_s}));
    const auto parsed = parseMessengerArgs(arguments);
    QVERIFY(parsed);
    QCOMPARE(parsed->email, u"Ivan.Petrov@Plant.ru"_s);
    QCOMPARE(parsed->mayDeleteMessages, mayDelete);
    QCOMPARE(parsed->mayManageGroups, mayManageGroups);
}

// Argument handling needs no widgets, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestMessengerArgs)
#include "tst_messenger_args.moc"

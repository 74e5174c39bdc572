/*
 * Checks how version text is parsed, how it compares with the installed version and with an
 * installer's version, and how an HTTP answer becomes a VersionInfo or a failure. The table-driven
 * slots get their rows from the slot of the same name ending in _data. The network tests first set
 * an answer for /version on the local server in env, then wait for ApiClient::latestVersion(). env
 * is shared by all slots, and a new answer for the route takes the place of the earlier one.
 */
#include "core/net/version_api.h"
#include "core/records/android_release.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

using Triple = std::array<qint64, 3>;
// The macro takes one argument, so the array type goes through the alias: the comma in
// std::array<qint64, 3> would split it in two.
Q_DECLARE_METATYPE(std::optional<Triple>)

class TestVersionInfo : public QObject
{
    Q_OBJECT

private:
    TestEnv env;

private slots:
    void parse_data();
    void parse();
    void isNewerThan_data();
    void isNewerThan();
    void setupOutdated_data();
    void setupOutdated();
    void knownOnlyWithAVersion();
    void latestVersionReadsTheAnswer();
    void latestVersionFails_data();
    void latestVersionFails();
};

void TestVersionInfo::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Triple>>("expected");
    const auto t = [](qint64 a, qint64 b, qint64 c) { return std::optional<Triple>(Triple{a, b, c}); };
    QTest::newRow("three parts") << u"0.17.4"_s << t(0, 17, 4);
    QTest::newRow("two parts") << u"1.2"_s << t(1, 2, 0);
    // Split at the dots this is "v1", "3-beta" and "2"; the digits left in each part give 1, 3, 2.
    QTest::newRow("letters dropped") << u"v1.3-beta.2"_s << t(1, 3, 2);
    QTest::newRow("fourth part ignored") << u"2.0.0.7"_s << t(2, 0, 0);
    QTest::newRow("spaces trimmed") << u"  0.18.0 \n"_s << t(0, 18, 0);
    QTest::newRow("one part") << u"3"_s << t(3, 0, 0);
    // The middle part has 23 digits, more than a qint64 holds, and is expected to stop at the
    // maximum, neither wrapping round nor failing the parse.
    QTest::newRow("huge part saturates")
        << u"1.99999999999999999999999.0"_s << t(1, std::numeric_limits<qint64>::max(), 0);
    QTest::newRow("empty") << QString() << std::optional<Triple>();
    // One part without digits rejects the whole text: here the middle one, in "1.2." the empty
    // third.
    QTest::newRow("empty part") << u"1..2"_s << std::optional<Triple>();
    QTest::newRow("word") << u"beta"_s << std::optional<Triple>();
    QTest::newRow("trailing dot") << u"1.2."_s << std::optional<Triple>();
}

void TestVersionInfo::parse()
{
    QFETCH(QString, text);
    QFETCH(std::optional<Triple>, expected);
    QCOMPARE(VersionInfo::parse(text), expected);
}

void TestVersionInfo::isNewerThan_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("0.17.5") << u"0.17.5"_s << true;
    QTest::newRow("0.18") << u"0.18"_s << true;
    QTest::newRow("1.0.0") << u"1.0.0"_s << true;
    QTest::newRow("v0.18.0") << u"v0.18.0"_s << true;
    QTest::newRow("same") << u"0.17.4"_s << false;
    QTest::newRow("0.17.3") << u"0.17.3"_s << false;
    // Parts compare as numbers: 9 is less than 17, so this is older, although as plain text
    // "0.9.9" would sort after "0.17.4".
    QTest::newRow("0.9.9") << u"0.9.9"_s << false;
    QTest::newRow("fourth part ignored") << u"0.17.4.1"_s << false;
    QTest::newRow("word") << u"latest"_s << false;
    QTest::newRow("spaces only") << u"   "_s << false;
}

void TestVersionInfo::isNewerThan()
{
    QFETCH(QString, version);
    QFETCH(bool, newer);
    // The rows are written around 0.17.4. This stops the test first when the installed version
    // changes, and the rows must then move with it.
    QCOMPARE(QString::fromLatin1(kInstalledVersion), u"0.17.4"_s);
    VersionInfo info;
    info.version = version;
    QCOMPARE(info.isNewerThan(), newer);
}

void TestVersionInfo::setupOutdated_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("hasSetup");
    QTest::addColumn<QString>("setupVersion");
    QTest::addColumn<bool>("outdated");
    QTest::newRow("same with spaces") << u"0.18.0"_s << true << u"  0.18.0 "_s << false;
    QTest::newRow("older installer") << u"0.18.0"_s << true << u"0.17.4"_s << true;
    // Without an installer nothing can be outdated, even though the two versions differ.
    QTest::newRow("no installer") << u"0.18.0"_s << false << u"0.17.4"_s << false;
    QTest::newRow("no release") << u"  "_s << true << u"0.17.4"_s << false;
    // An installer that states no version counts as outdated against a known release.
    QTest::newRow("installer without version") << u"0.18.0"_s << true << QString() << true;
}

void TestVersionInfo::setupOutdated()
{
    QFETCH(QString, version);
    QFETCH(bool, hasSetup);
    QFETCH(QString, setupVersion);
    QFETCH(bool, outdated);
    // The braces fill the fields in declaration order, so the unused notes need their empty string
    // in second place.
    VersionInfo info{version, QString(), hasSetup, setupVersion};
    QCOMPARE(info.setupOutdated(), outdated);
}

void TestVersionInfo::knownOnlyWithAVersion()
{
    QVERIFY(!VersionInfo().isKnown());
    QVERIFY(!VersionInfo{u" \t"_s}.isKnown());
    // Being known takes only text that is not blank: "latest" is known here, yet isNewerThan()
    // says false for it.
    QVERIFY(VersionInfo{u"latest"_s}.isKnown());
    QVERIFY(!AndroidRelease::fromJson({{u"version"_s, u"  "_s}}).isKnown());
    QVERIFY(!AndroidRelease::fromJson({}).isKnown());
    QVERIFY(AndroidRelease::fromJson({{u"version"_s, u"1.4.0"_s}}).isKnown());
}

void TestVersionInfo::latestVersionReadsTheAnswer()
{
    // The types are mixed on purpose: the number 1.5 is read as the text "1.5", and the unknown
    // key does no harm.
    env.server.on("GET", u"/version"_s,
                  Answer::json(QJsonObject{{u"version"_s, 1.5},
                                           {u"notes"_s, u"Новое:\n— быстрее"_s},
                                           {u"hasSetup"_s, u"true"_s},
                                           {u"setupVersion"_s, u"1.4"_s},
                                           {u"extra"_s, 7}}));
    const VersionInfo info = await(ApiClient::latestVersion()).value();
    QCOMPARE(info.version, u"1.5"_s);
    QCOMPARE(info.notes, u"Новое:\n— быстрее"_s);
    QVERIFY(!info.hasSetup); // a flag counts only as the literal true
    QCOMPARE(info.setupVersion, u"1.4"_s);
    const auto request = env.server.lastRequest(u"/version"_s);
    QVERIFY(request);
    QVERIFY(request->query.isEmpty());

    // A null version reads as an empty string and does not fail the call; the other fields are
    // still read.
    env.server.on("GET", u"/version"_s,
                  Answer::json(QJsonObject{{u"version"_s, QJsonValue::Null}, {u"hasSetup"_s, true}}));
    const VersionInfo nullVersion = await(ApiClient::latestVersion()).value();
    QCOMPARE(nullVersion.version, QString());
    QVERIFY(nullVersion.hasSetup);
}

void TestVersionInfo::latestVersionFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("refused");
    QTest::newRow("not json") << Answer::raw("0.18.0", "text/plain") << false;
    QTest::newRow("array") << Answer::json(QJsonArray{QJsonObject{{u"version"_s, u"0.18.0"_s}}}) << false;
    QTest::newRow("status 500") << Answer::json(QJsonObject{{u"version"_s, u"0.18.0"_s}}, 500) << false;
    QTest::newRow("time-out") << Answer::none() << false;
    // The default Answer only fills the column: with refused set, the test never gives it to the
    // server.
    QTest::newRow("no connection") << Answer() << true;
}

void TestVersionInfo::latestVersionFails()
{
    QFETCH(Answer, answer);
    QFETCH(bool, refused);
    // Declared outside the branch so that it lives until the function ends, and the refusal is
    // still in force while the request runs.
    std::optional<FailingServer> down;
    if (refused)
        down.emplace(env.server, "GET", u"/version"_s, Failure::Refused);
    else
        env.server.on("GET", u"/version"_s, answer);
    QVERIFY(!await(ApiClient::latestVersion()));
}

QTEST_MAIN(TestVersionInfo)
#include "tst_version_info.moc"

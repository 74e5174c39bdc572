/*
 * Checks the storage calls of ApiClient and the helpers that turn storage figures into text, bars
 * and a low-disk flag. Each request test gives the local server an answer for a path, awaits the
 * call and compares the typed result or the error. The server belongs to one environment shared by
 * all the tests, so a test sets the answer it needs before it calls, replacing what an earlier row
 * left there.
 */
#include "admin/storage_api.h"
#include "admin/storage_parts.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

class TestStorageApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs these slots by name: it calls the _data slot first, then runs the test once
    // per row. Renaming one without the other leaves the test without its table.
    void prettyBytesTable_data();
    void prettyBytesTable();
    void summaryRead();
    void summaryFailures_data();
    void summaryFailures();
    void bars();
    void diskLowEdge();
    void cleanupAnswers_data();
    void cleanupAnswers();

private:
    TestEnv env;
};

void TestStorageApi::prettyBytesTable_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << u"0"_s;
    QTest::newRow("negative") << qint64(-5) << u"0"_s;
    QTest::newRow("512") << qint64(512) << u"512 Б"_s;
    QTest::newRow("1023") << qint64(1023) << u"1023 Б"_s;
    QTest::newRow("1024") << qint64(1024) << u"1,0 КБ"_s;
    QTest::newRow("1536") << qint64(1536) << u"1,5 КБ"_s;
    // From КБ up, a value below 100 gets one decimal and a larger one none, and the choice is made
    // before rounding: 102359 / 1024 = 99.96 is still below 100 and becomes 100,0, while 102400 /
    // 1024 is exactly 100 and becomes 100.
    QTest::newRow("99.96 KB") << qint64(102'359) << u"100,0 КБ"_s;
    QTest::newRow("100 KB") << qint64(102'400) << u"100 КБ"_s;
    QTest::newRow("1 MB") << qint64(1'048'576) << u"1,0 МБ"_s;
    // The parentheses keep the shift arithmetic; without them << 40 would add a second value to
    // the row. No unit above ТБ takes over.
    QTest::newRow("2048 TB") << (qint64(2048) << 40) << u"2048 ТБ"_s;
}

void TestStorageApi::prettyBytesTable()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(prettyBytes(bytes), text);
}

void TestStorageApi::summaryRead()
{
    env.server.on(
        "GET", u"/storage/summary"_s,
        okAnswer(
            {{u"disk"_s, QJsonObject{{u"total"_s, 1000}, {u"free"_s, u"100"_s}}},
             {u"dbBytes"_s, 50},
             {u"groups"_s,
              QJsonArray{QJsonObject{
                  {u"key"_s, u"chat"_s}, {u"title"_s, u"Чаты"_s}, {u"bytes"_s, 70}, {u"files"_s, 3}}}},
             {u"projects"_s, QJsonArray{QJsonObject{
                                 {u"id"_s, u"p1"_s}, {u"num"_s, 7}, {u"orphan"_s, true}, {u"bytes"_s, 9}}}},
             {u"orphans"_s, QJsonObject{{u"count"_s, 1}, {u"bytes"_s, 9}}}}));
    const Api::Result<StorageSummary> answer = await(ApiClient::storageSummary(u"a+b@q"_s));
    // A plus sign in a query can be read as a space, so the address must arrive exactly as given.
    QCOMPARE(env.server.lastRequest(u"/storage/summary"_s)->queryValue(u"email"_s), u"a+b@q"_s);
    QVERIFY(answer);
    const StorageSummary &s = *answer;
    QCOMPARE(s.diskTotal, 1000);
    QCOMPARE(s.diskFree, 100);
    // The database and the groups make 50 + 70. The 9 bytes of the project and the orphans are not
    // added.
    QCOMPARE(s.dataBytes(), 120);
    QCOMPARE(s.projects.at(0).key, u"p1"_s); // from `id`
    QVERIFY(s.projects.at(0).garbage);
    QCOMPARE(s.garbageCount, 1);
    QCOMPARE(s.groups.at(0).files, 3);
}

void TestStorageApi::summaryFailures_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("noRight");
    QTest::newRow("403") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 403)
                         << true;
    QTest::newRow("ok false") << refusal(u"no_permission"_s) << true;
    QTest::newRow("500 html") << Answer::raw("<html/>", "text/html", 500) << false;
    QTest::newRow("500 json ok") << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << false;
    // A field of the wrong JSON type fails the whole read instead of leaving a default value
    // behind.
    QTest::newRow("disk a text") << okAnswer({{u"disk"_s, u"full"_s}}) << false;
    QTest::newRow("groups holding a number") << okAnswer({{u"groups"_s, QJsonArray{5}}}) << false;
    QTest::newRow("projects a number") << okAnswer({{u"projects"_s, 5}}) << false;
    QTest::newRow("time-out") << Answer::none() << false;
}

void TestStorageApi::summaryFailures()
{
    QFETCH(Answer, answer);
    QFETCH(bool, noRight);
    env.server.on("GET", u"/storage/summary"_s, answer);
    const Api::Result<StorageSummary> got = await(ApiClient::storageSummary(u"me@q"_s));
    QVERIFY(!got);
    QCOMPARE(got.error().code == u"no_permission", noRight);
}

void TestStorageApi::bars()
{
    StorageSummary empty;
    empty.groups = {StorageEntry{u"a"_s, u"A"_s, 0, 0, false}};
    const QList<UsageBar> none = usageBars(empty);
    QCOMPARE(none.size(), 1); // no bar for a 0-byte group; the database alone, empty
    QCOMPARE(none.at(0).label, u"База данных"_s);
    // With every size at zero there is no largest value to divide by, so the length must be 0 and
    // not the result of 0 / 0.
    QCOMPARE(none.at(0).length, 0.0);

    StorageSummary s;
    s.dbBytes = 100;
    s.groups = {StorageEntry{u"a"_s, u"Чаты"_s, 400, 12, false},
                StorageEntry{u"b"_s, u"Пусто"_s, 0, 0, false}};
    const QList<UsageBar> bars = usageBars(s);
    QCOMPARE(bars.size(), 2);
    QCOMPARE(bars.at(0).text, u"400 Б  ·  12 файлов"_s);
    QCOMPARE(bars.at(0).length, 1.0);
    // Lengths are shares of the largest bar, not of the total: 100 / 400 = 0.25, where the total
    // of 500 would give 0.2. The empty group gets no bar, so the database comes second.
    QCOMPARE(bars.at(1).length, 0.25);
}

void TestStorageApi::diskLowEdge()
{
    QVERIFY(!diskLow(1000, 100)); // exactly a tenth
    // The arguments are total and free; only less than a tenth free counts as low.
    QVERIFY(diskLow(1000, 99));
    QVERIFY(!diskLow(1000, 500));
}

void TestStorageApi::cleanupAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::newRow("done") << okAnswer({{u"removed"_s, 3}, {u"bytes"_s, 2048}}) << true << QString();
    QTest::newRow("no right") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}},
                                              403)
                              << false << u"Управление памятью доступно только супер-администратору."_s;
    // The brackets hold the error code, which this answer lacks.
    QTest::newRow("without error") << Answer::json(QJsonObject{{u"ok"_s, false}}) << false
                                   << u"Не удалось убрать ()."_s;
    QTest::newRow("html") << Answer::raw("<html/>", "text/html", 502) << false
                          << u"Сервер прислал ответ, который не удалось прочитать."_s;
}

void TestStorageApi::cleanupAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    env.server.on("POST", u"/storage/cleanup"_s, answer);
    const Api::Result<StorageCleanup> got =
        await(ApiClient::storageCleanup(testFlight(QStringLiteral("storage.cleanup")), u"me@q"_s));
    // The body is compared as bytes, so it must be compact JSON with this one field.
    QCOMPARE(env.server.lastRequest(u"/storage/cleanup"_s)->body, R"({"actorEmail":"me@q"})");
    QCOMPARE(got.has_value(), ok);
    QCOMPARE(got ? QString() : got.error().words, error);
    // A row whose read fails expects the default here.
    const StorageCleanup done = (got ? *got : StorageCleanup{});
    QCOMPARE(done.removed, ok ? 3 : 0);
    QCOMPARE(done.bytes, ok ? 2048 : 0);
}

QTEST_MAIN(TestStorageApi)
#include "tst_storage_api.moc"

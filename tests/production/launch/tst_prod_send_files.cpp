#include "production/launch/prod_send_files.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

const auto kActor = u"master@quilmo.local"_s;

} // namespace

class TestProdSendFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { env.server.clearRequests(); }
    void concurrency_data();
    void concurrency();
    void leftUnknownIsNotSentUnasked();

private:
    QList<ProdParsedDxf> drawings(int readable, int missing);

    TestEnv env{2000ms};
};

// Readable drawings named by their index (an even one is tied to a part, an odd one is not); missing ones
// point at files that are not there.
QList<ProdParsedDxf> TestProdSendFiles::drawings(int readable, int missing)
{
    QList<ProdParsedDxf> made;
    // A fresh folder per row: a file written by an earlier row must not stand in for a missing one.
    const QString folder = env.dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QDir().mkpath(folder);
    for (int i = 0; i < readable + missing; ++i) {
        const QString name = u"КВ.%1.dxf"_s.arg(i);
        const QString path = QDir(folder).filePath(name);
        if (i < readable) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return {};
            file.write(i == 0 ? QByteArray() : "0\nSECTION\n" + QByteArray::number(i));
        }
        made.append({name, u"КВ.%1"_s.arg(i), QString::number(i), path});
    }
    return made;
}

// The server holds its answers until the expected number of workers have each sent a drawing, and counts how
// many drawings reached it before the first answer was back: the number of workers.
// Every readable file is sent once; a missing one is counted as done with no request and no progress.
void TestProdSendFiles::concurrency_data()
{
    QTest::addColumn<int>("readable");
    QTest::addColumn<int>("missing");
    QTest::addColumn<int>("inFlight");
    QTest::addColumn<int>("refusedEvery"); // every n-th request is refused; 0 for none
    QTest::newRow("3 drawings, 3 workers") << 3 << 0 << 3 << 0;
    QTest::newRow("12 drawings, 5 workers") << 12 << 0 << 5 << 0;
    QTest::newRow("none: no request") << 0 << 0 << 0 << 0;
    QTest::newRow("all unreadable") << 0 << 4 << 0 << 0;
    QTest::newRow("some unreadable, some refused") << 6 << 2 << 5 << 3;
}

void TestProdSendFiles::concurrency()
{
    QFETCH(int, readable);
    QFETCH(int, missing);
    QFETCH(int, inFlight);
    QFETCH(int, refusedEvery);
    int arrived = 0;
    int expectedMatched = 0; // a refused file is tied to nothing, whatever its answer says
    env.server.on("POST", u"/prod/attach-dxf"_s, [&](const LocalServer::Request &request) {
        ++arrived;
        const int pp = request.json().value(u"pp"_s).toString().toInt();
        const bool refused = refusedEvery > 0 && arrived % refusedEvery == 0;
        expectedMatched += !refused && pp % 2 == 0 ? 1 : 0;
        const Answer answer = Answer::json(QJsonObject{{u"ok"_s, !refused}, {u"matched"_s, pp % 2 == 0}});
        // The first answers wait until as many drawings as there are workers are in; later ones go at once.
        if (arrived < inFlight)
            return answer.held(u"first"_s);
        if (arrived == inFlight)
            QTimer::singleShot(0, &env.server, [this] { env.server.release(u"first"_s); });
        return answer;
    });
    const QList<ProdParsedDxf> files = drawings(readable, missing);
    QCOMPARE(files.size(), readable + missing);

    int firstSeen = -1;
    QList<int> dones;
    const ProdSendCounts counts = await(prodSendFiles(nullptr, kActor, 9, files, [&](int done, int total) {
        if (firstSeen < 0)
            firstSeen = arrived;
        dones.append(done);
        QCOMPARE(total, readable + missing);
    }));

    const auto requests = env.server.requestsTo(u"/prod/attach-dxf"_s);
    QCOMPARE(requests.size(), readable);
    QSet<QString> sentPps;
    for (const auto &request : requests) {
        const QJsonObject body = request.json();
        sentPps.insert(body.value(u"pp"_s).toString());
        QCOMPARE(body.value(u"projectId"_s).toInteger(), 9);
        QCOMPARE(body.value(u"actorEmail"_s).toString(), kActor);
        QCOMPARE(body.value(u"designation"_s).toString(), u"КВ."_s + body.value(u"pp"_s).toString());
    }
    for (int i = 0; i < readable; ++i)
        QVERIFY(sentPps.contains(QString::number(i)));
    QCOMPARE(firstSeen, readable > 0 ? inFlight : -1);
    QCOMPARE(dones.size(), readable);
    const int refused = refusedEvery > 0 ? readable / refusedEvery : 0;
    QCOMPARE(counts.sent, readable - refused);
    QCOMPARE(counts.matched, expectedMatched);
    for (const auto &request : requests) {
        if (request.json().value(u"pp"_s).toString() == u"0")
            QCOMPARE(request.json().value(u"base64"_s).toString(), QString()); // an empty file still goes
    }
}

// No read shows a drawing tied: one whose answer never came may be stored, and goes again only after the
// person was asked. A batch with no screen to ask sends it no more.
void TestProdSendFiles::leftUnknownIsNotSentUnasked()
{
    env.server.on("POST", u"/prod/attach-dxf"_s, Answer::cutShort({}));
    const QList<ProdParsedDxf> files = drawings(2, 0);
    QCOMPARE(await(prodSendFiles(nullptr, kActor, 9, files)).sent, 0);
    QCOMPARE(env.server.requestsTo(u"/prod/attach-dxf"_s).size(), 2);
    QCOMPARE(await(prodSendFiles(nullptr, kActor, 9, files)).sent, 0);
    QCOMPARE(env.server.requestsTo(u"/prod/attach-dxf"_s).size(), 2);
}

QTEST_GUILESS_MAIN(TestProdSendFiles)
#include "tst_prod_send_files.moc"

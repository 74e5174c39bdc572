#include "core/net/answer_object.h"
#include "core/net/answer_verdict.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString failureCode(const Api::Reply &reply)
{
    return reply.completed ? u"unreadable"_s : u"net"_s;
}

QString quoted(const QString &code)
{
    return u"«"_s + code + u"»"_s;
}

using Reason = ActionResult::Reason;

} // namespace

class TestAnswerObject : public QObject
{
    Q_OBJECT

private slots:
    void shapes_data();
    void shapes();
};

void TestAnswerObject::shapes_data()
{
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("requestFailed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("reason"); // why the action the answer tells of failed
    QTest::addColumn<QString>("words");

    const QString none;
    QTest::newRow("ok true") << true << 200 << R"({"ok":true,"id":5})"_ba << false << true << none
                             << int(Reason::None) << none;
    QTest::newRow("refusal, any status")
        << true << 403 << R"({"ok":false,"error":"no_permission"})"_ba << false << false << u"no_permission"_s
        << int(Reason::Refused) << u"«no_permission»"_s;
    QTest::newRow("ok missing, kept as it came")
        << true << 200 << R"({"id":5})"_ba << false << false << none << int(Reason::Refused) << u"«»"_s;
    QTest::newRow("error an object") << true << 200 << R"({"ok":false,"error":{"a":1}})"_ba << false << false
                                     << uR"({"a":1})"_s << int(Reason::Refused) << uR"(«{"a":1}»)"_s;
    QTest::newRow("not an object") << true << 200 << "[1]"_ba << true << false << u"unreadable"_s
                                   << int(Reason::Unreadable) << u"unreadable"_s;
    QTest::newRow("truncated") << true << 200 << R"({"ok":true)"_ba << true << false << u"unreadable"_s
                               << int(Reason::Unreadable) << u"unreadable"_s;
    QTest::newRow("empty body") << true << 502 << QByteArray() << true << false << u"unreadable"_s
                                << int(Reason::Unreadable) << u"unreadable"_s;
    QTest::newRow("no answer") << false << 0 << QByteArray() << true << false << u"net"_s
                               << int(Reason::NoConnection) << u"net"_s;
}

void TestAnswerObject::shapes()
{
    QFETCH(bool, completed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    const Api::Reply reply{.completed = completed, .status = status, .body = body};
    const Api::AnswerObject answer = Api::answerObject(reply, failureCode);
    QTEST(answer.requestFailed, "requestFailed");
    const Api::Verdict verdict = Api::readVerdict(answer.object);
    QVERIFY(verdict.readable);
    QTEST(verdict.ok, "ok");
    QTEST(verdict.code, "code");
    if (!answer.requestFailed)
        QCOMPARE(answer.object, Api::parseObject(body).value());

    // The outcome it tells: a refusal keeps its code in the area's words, a failed exchange its own words.
    const ActionResult result = ActionResult::of(answer, quoted);
    QTEST(result.ok, "ok");
    QTEST(int(result.reason), "reason");
    QTEST(result.error, "words");
    QCOMPARE(result.code, result.reason == Reason::Refused ? verdict.code : QString());
}

QTEST_GUILESS_MAIN(TestAnswerObject)
#include "tst_answer_object.moc"

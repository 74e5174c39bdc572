#include "core/net/answer_verdict.h"
#include "core/net/api_json.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestAnswerVerdict : public QObject
{
    Q_OBJECT

private slots:
    void shapes_data();
    void shapes();
    void absentOkAccepts_data();
    void absentOkAccepts();
};

void TestAnswerVerdict::shapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("missingCode");
    QTest::addColumn<bool>("emptyCodeIsMissing");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("code");

    const QString none;
    const QString error = u"error"_s;
    QTest::newRow("ok true") << R"({"ok":true})"_ba << none << false << true << true << none;
    QTest::newRow("ok true beside an error")
        << R"({"ok":true,"error":"x"})"_ba << error << false << true << true << none;
    QTest::newRow("ok false with a code")
        << R"({"ok":false,"error":"not_found"})"_ba << error << false << true << false << u"not_found"_s;
    QTest::newRow("ok missing with a code")
        << R"({"error":"tab_locked"})"_ba << none << false << true << false << u"tab_locked"_s;
    QTest::newRow("ok as text") << R"({"ok":"true","error":"x"})"_ba << none << false << true << false
                                << u"x"_s;
    QTest::newRow("ok as number") << R"({"ok":1})"_ba << none << false << true << false << none;
    QTest::newRow("ok null") << R"({"ok":null})"_ba << error << false << true << false << error;
    QTest::newRow("error missing, empty stand-in")
        << R"({"ok":false})"_ba << none << false << true << false << none;
    QTest::newRow("error missing, stand-in")
        << R"({"ok":false})"_ba << error << false << true << false << error;
    QTest::newRow("error null, stand-in")
        << R"({"ok":false,"error":null})"_ba << error << false << true << false << error;
    QTest::newRow("error empty kept")
        << R"({"ok":false,"error":""})"_ba << error << false << true << false << none;
    QTest::newRow("error empty counts as missing")
        << R"({"ok":false,"error":""})"_ba << error << true << true << false << error;
    QTest::newRow("error a number") << R"({"ok":false,"error":404})"_ba << error << false << true << false
                                    << u"404"_s;
    QTest::newRow("error a flag") << R"({"ok":false,"error":true})"_ba << none << false << true << false
                                  << u"true"_s;
    QTest::newRow("an array") << R"([{"ok":true}])"_ba << error << false << false << false << none;
    QTest::newRow("a bare value") << "true"_ba << error << false << false << false << none;
    QTest::newRow("not JSON") << "<html>502</html>"_ba << error << false << false << false << none;
    QTest::newRow("empty body") << QByteArray() << error << false << false << false << none;
}

void TestAnswerVerdict::shapes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, missingCode);
    QFETCH(bool, emptyCodeIsMissing);

    const Api::AnswerRule rule{.missingCode = missingCode, .emptyCodeIsMissing = emptyCodeIsMissing};
    const Api::Verdict verdict = Api::readVerdict(Api::parseObject(body), rule);
    QTEST(verdict.readable, "readable");
    QTEST(verdict.ok, "ok");
    QTEST(verdict.code, "code");
}

// Some operations count only an explicit refusal as one: there an answer without `ok` is accepted.
void TestAnswerVerdict::absentOkAccepts_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("code");

    QTest::newRow("ok missing") << R"({"moved":3})"_ba << true << QString();
    QTest::newRow("ok missing beside an error") << R"({"error":"x"})"_ba << true << QString();
    QTest::newRow("ok true") << R"({"ok":true})"_ba << true << QString();
    QTest::newRow("ok false") << R"({"ok":false,"error":"no_permission"})"_ba << false << u"no_permission"_s;
    QTest::newRow("ok null") << R"({"ok":null})"_ba << false << QString();
    QTest::newRow("ok as text") << R"({"ok":"true"})"_ba << false << QString();
    QTest::newRow("not an object") << "[]"_ba << false << QString();
}

void TestAnswerVerdict::absentOkAccepts()
{
    QFETCH(QByteArray, body);

    const Api::Verdict verdict = Api::readVerdict(Api::parseObject(body), {.absentOkAccepts = true});
    QTEST(verdict.ok, "ok");
    QTEST(verdict.code, "code");
}

QTEST_MAIN(TestAnswerVerdict)
#include "tst_answer_verdict.moc"

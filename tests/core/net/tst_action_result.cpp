#include "core/net/action_result.h"
#include "core/net/api_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const ErrorMessages kMessages{{u"no_permission"_s, u"Нет прав."_s}, {u"404"_s, u"Не найдено."_s}};
const QString kOtherwise = u"Не удалось."_s;
const QString kFailure = u"Нет связи."_s;

} // namespace

class TestActionResult : public QObject
{
    Q_OBJECT

private slots:
    void from_data();
    void from();
    void fromStatus_data();
    void fromStatus();
    void refusalWords_data();
    void refusalWords();
};

void TestActionResult::from_data()
{
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");

    const QString none;
    QTest::newRow("ok true") << true << 200 << R"({"ok":true})"_ba << true << none;
    QTest::newRow("ok true, any status") << true << 500 << R"({"ok":true})"_ba << true << none;
    QTest::newRow("known code") << true << 403 << R"({"ok":false,"error":"no_permission"})"_ba << false
                                << u"Нет прав."_s;
    QTest::newRow("unknown code") << true << 200 << R"({"ok":false,"error":"x"})"_ba << false << kOtherwise;
    QTest::newRow("code a number") << true << 200 << R"({"ok":false,"error":404})"_ba << false
                                   << u"Не найдено."_s;
    QTest::newRow("code an object") << true << 200 << R"({"ok":false,"error":{"a":1}})"_ba << false
                                    << kOtherwise;
    QTest::newRow("code missing") << true << 200 << R"({"ok":false})"_ba << false << kOtherwise;
    QTest::newRow("ok missing") << true << 200 << R"({"error":"no_permission"})"_ba << false
                                << u"Нет прав."_s;
    QTest::newRow("ok as text") << true << 200 << R"({"ok":"true"})"_ba << false << kOtherwise;
    QTest::newRow("not an object") << true << 200 << R"([{"ok":true}])"_ba << false << kFailure;
    QTest::newRow("truncated") << true << 200 << R"({"ok":tr)"_ba << false << kFailure;
    QTest::newRow("no answer") << false << 0 << QByteArray() << false << kFailure;
}

void TestActionResult::from()
{
    QFETCH(bool, completed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    const Api::Reply reply{.completed = completed, .status = status, .body = body};
    const ActionResult result = ActionResult::from(reply, kMessages, kOtherwise, kFailure);
    QTEST(result.ok, "ok");
    QTEST(result.error, "error");
    // Without failure words of its own, nothing readable reads as no connection.
    QFETCH(QString, error);
    const ActionResult plain = ActionResult::from(reply, kMessages, kOtherwise);
    QCOMPARE(plain.ok, result.ok);
    QCOMPARE(plain.error, error == kFailure ? QString::fromUtf8(Api::kNoConnection) : error);
    // An answer read beforehand gives the same.
    const ActionResult read = ActionResult::from(reply.object(), kMessages, kOtherwise);
    QCOMPARE(read.ok, plain.ok);
    QCOMPARE(read.error, plain.error);
}

// The status counts here: only 200 with ok true succeeds, and a refusal the table lacks names the status.
void TestActionResult::fromStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");

    const QString none;
    QTest::newRow("ok true") << 200 << R"({"ok":true})"_ba << true << none;
    QTest::newRow("ok true, another status") << 500 << R"({"ok":true})"_ba << false << u"Сбой 500."_s;
    QTest::newRow("ok true beside a code, another status")
        << 403 << R"({"ok":true,"error":"no_permission"})"_ba << false << u"Нет прав."_s;
    QTest::newRow("known code") << 403 << R"({"ok":false,"error":"no_permission"})"_ba << false
                                << u"Нет прав."_s;
    QTest::newRow("unknown code") << 400 << R"({"ok":false,"error":"x"})"_ba << false << u"Сбой 400."_s;
    QTest::newRow("code missing") << 200 << R"({"ok":false})"_ba << false << u"Сбой 200."_s;
    QTest::newRow("ok missing") << 200 << R"({"userId":"7"})"_ba << false << u"Сбой 200."_s;
    QTest::newRow("not an object") << 502 << "<html>502</html>"_ba << false << u"Сбой 502."_s;
    QTest::newRow("truncated") << 200 << R"({"ok":true,)"_ba << false << u"Сбой 200."_s;
}

void TestActionResult::fromStatus()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    const ActionResult result =
        ActionResult::fromStatus(status, Api::tryDecode(body), kMessages, u"Сбой %1."_s);
    QTEST(result.ok, "ok");
    QTEST(result.error, "error");
}

void TestActionResult::refusalWords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("words");

    const QString none;
    QTest::newRow("known") << u"no_permission"_s << none << u"Нет прав."_s;
    QTest::newRow("known, with a prefix") << u"no_permission"_s << u"Ошибка: "_s << u"Нет прав."_s;
    QTest::newRow("unknown, as it came") << u"Нет связи с сервером."_s << none << u"Нет связи с сервером."_s;
    QTest::newRow("unknown, with a prefix") << u"x"_s << u"Ошибка: "_s << u"Ошибка: x"_s;
    QTest::newRow("empty") << none << u"Ошибка: "_s << u"Не получилось."_s;
}

void TestActionResult::refusalWords()
{
    QFETCH(QString, code);
    QFETCH(QString, prefix);

    QTEST(::refusalWords(kMessages, code, u"Не получилось."_s, prefix), "words");
}

QTEST_MAIN(TestActionResult)
#include "tst_action_result.moc"

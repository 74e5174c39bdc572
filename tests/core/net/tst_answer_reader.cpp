#include "core/net/answer_reader.h"
#include "core/net/reply_failure.h"
#include "core/records/list_answer.h"
#include "core/records/record_list.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Item
{
    QString name;
    static Item fromJson(const QJsonObject &json) { return {json.value(u"name").toString()}; }
};

Api::Reply answer(const QByteArray &body, int status = 200)
{
    return {.completed = true, .status = status, .body = body, .contentType = "application/json"};
}

Api::Reply noAnswer(bool timedOut)
{
    return {.timedOut = timedOut,
            .transportError = timedOut ? u"Превышено время ожидания ответа сервера."_s : QString()};
}

// What a read came to, in one comparable line: "value …" or the failure's kind, code, status and words.
template <typename T>
QString told(const Api::Result<T> &result, const std::function<QString(const T &)> &value)
{
    if (result)
        return u"value "_s + value(*result);
    static const char *kinds[] = {"refused", "unreadable", "no answer", "timed out"};
    const Api::Failure &failure = result.error();
    return u"%1 [%2] %3: %4"_s.arg(QLatin1StringView(kinds[int(failure.kind)]), failure.code)
        .arg(failure.status)
        .arg(failure.words);
}

QString names(const QList<Item> &items)
{
    QStringList list;
    for (const Item &item : items)
        list << item.name;
    return u"("_s + list.join(u',') + u")"_s;
}

const auto kUnreadable = QString::fromUtf8(Api::kUnreadable);
const auto kNoConnection = QString::fromUtf8(Api::kNoConnection);

} // namespace

class TestAnswerReader : public QObject
{
    Q_OBJECT

private slots:
    void list_data();
    void list();
    void object_data();
    void object();
    void status_data();
    void status();
    void refusalKeepsItsAnswer();
};

// The answers a faulty or hostile server gives a list read, and what each comes to; a long list read straight
// from the bytes comes to the same.
void TestAnswerReader::list_data()
{
    QTest::addColumn<Api::Reply>("reply");
    QTest::addColumn<Api::ReadRule>("rule");
    QTest::addColumn<QString>("expected");

    const Api::ReadRule okNeeded;
    const Api::ReadRule okOptional{.absentOkAccepts = true};
    const QString refused = u"refused [] 200: "_s + QString::fromUtf8(Api::kOperationFailed);
    QTest::newRow("the list") << answer(R"({"ok":true,"rows":[{"name":"a"},{"name":"b"}]})") << okNeeded
                              << u"value (a,b)"_s;
    QTest::newRow("ok false without error")
        << answer(R"({"ok":false,"rows":[{"name":"a"}]})") << okNeeded << refused;
    QTest::newRow("ok false, ok not needed")
        << answer(R"({"ok":false,"rows":[{"name":"a"}]})") << okOptional << refused;
    QTest::newRow("ok as a string") << answer(R"({"ok":"true","rows":[]})") << okNeeded << refused;
    QTest::newRow("ok missing") << answer(R"({"rows":[{"name":"a"}]})") << okNeeded << refused;
    QTest::newRow("ok missing, not needed")
        << answer(R"({"rows":[{"name":"a"}]})") << okOptional << u"value (a)"_s;
    QTest::newRow("list as a string")
        << answer(R"({"ok":true,"rows":"x"})") << okNeeded << u"unreadable [] 200: "_s + kUnreadable;
    QTest::newRow("an element not an object") << answer(R"({"ok":true,"rows":[{"name":"a"},7]})") << okNeeded
                                              << u"unreadable [] 200: "_s + kUnreadable;
    QTest::newRow("a malformed list in the rule's words")
        << answer(R"({"ok":true,"rows":[7]})") << Api::ReadRule{.malformed = u"Список не прочитан."_s}
        << u"unreadable [] 200: Список не прочитан."_s;
    QTest::newRow("list null with ok true")
        << answer(R"({"ok":true,"rows":null})") << okNeeded << u"value ()"_s;
    QTest::newRow("list missing with ok true") << answer(R"({"ok":true})") << okNeeded << u"value ()"_s;
    QTest::newRow("500 with an HTML body")
        << answer("<html>500</html>", 500) << okNeeded << u"unreadable [] 500: "_s + kUnreadable;
    QTest::newRow("500 with the list, status first: refused")
        << answer(R"({"ok":true,"rows":[{"name":"a"}]})", 500)
        << Api::ReadRule{.statusFirst = Api::StatusFirst::Refusal,
                         .refusal = Api::wordedBy({}, u"Список (%1)."_s),
                         .malformed = u"Не тот список."_s}
        << u"refused [] 500: Список (500)."_s;
    QTest::newRow("a refusal at 502, status first: unreadable")
        << answer(R"({"ok":false,"error":"busy"})", 502)
        << Api::ReadRule{.statusFirst = Api::StatusFirst::Unreadable}
        << u"unreadable [] 502: "_s + kUnreadable;
    QTest::newRow("truncated JSON") << answer(R"({"ok":true,"rows":[{)") << okNeeded
                                    << u"unreadable [] 200: "_s + kUnreadable;
    QTest::newRow("empty 200") << answer({}) << okNeeded << u"unreadable [] 200: "_s + kUnreadable;
    QTest::newRow("a JSON array") << answer(R"([{"ok":true}])") << okNeeded
                                  << u"unreadable [] 200: "_s + kUnreadable;
    QTest::newRow("no answer") << noAnswer(false) << okNeeded << u"no answer [] 0: "_s + kNoConnection;
    QTest::newRow("no answer, status first")
        << noAnswer(false) << Api::ReadRule{.statusFirst = Api::StatusFirst::Refusal}
        << u"no answer [] 0: "_s + kNoConnection;
    QTest::newRow("timed out") << noAnswer(true) << okNeeded
                               << u"timed out [] 0: Превышено время ожидания ответа сервера."_s;
}

void TestAnswerReader::list()
{
    QFETCH(Api::Reply, reply);
    QFETCH(Api::ReadRule, rule);
    QFETCH(QString, expected);

    QCOMPARE(told<QList<Item>>(readList<Item>(reply, u"rows", rule), names), expected);
    const auto cut = readLongList<Item>(reply, "rows"_L1, rule).map([](LongAnswer<QList<Item>> read) {
        return std::move(read.payload);
    });
    QCOMPARE(told<QList<Item>>(cut, names), expected);
}

// The rule's options: the refusal's code and words, the status, the words of a failed exchange.
void TestAnswerReader::object_data()
{
    QTest::addColumn<Api::Reply>("reply");
    QTest::addColumn<Api::ReadRule>("rule");
    QTest::addColumn<QString>("expected");

    const Api::ReadRule worded{.refusal = Api::wordedBy({{u"gone"_s, u"Удалено."_s}}, u"Ошибка (код %1)."_s)};
    const Api::ReadRule missing{.missingCode = u"error"_s, .emptyCodeIsMissing = true};
    QTest::newRow("ok") << answer(R"({"ok":true,"n":1})") << worded << u"value 1"_s;
    QTest::newRow("ok beside another status")
        << answer(R"({"ok":true,"n":1})", 403) << worded << u"value 1"_s;
    QTest::newRow("needs 200: another status refuses")
        << answer(R"({"ok":true,"n":1})", 403) << Api::ReadRule{.needs200 = true, .refusal = worded.refusal}
        << u"refused [] 403: Ошибка (код 403)."_s;
    QTest::newRow("a known code") << answer(R"({"ok":false,"error":"gone"})", 404) << worded
                                  << u"refused [gone] 404: Удалено."_s;
    QTest::newRow("an unknown code") << answer(R"({"ok":false,"error":"odd"})") << worded
                                     << u"refused [odd] 200: Ошибка (код 200)."_s;
    QTest::newRow("a number as code")
        << answer(R"({"ok":false,"error":404})") << worded << u"refused [404] 200: Ошибка (код 200)."_s;
    QTest::newRow("ok as a number") << answer(R"({"ok":1,"n":1})") << worded
                                    << u"refused [] 200: Ошибка (код 200)."_s;
    QTest::newRow("ok null") << answer(R"({"ok":null,"n":1})") << missing
                             << u"refused [error] 200: Не удалось выполнить операцию."_s;
    QTest::newRow("ok missing beside an error, ok not needed")
        << answer(R"({"error":"x","n":1})") << Api::ReadRule{.absentOkAccepts = true} << u"value 1"_s;
    QTest::newRow("ok null, ok not needed")
        << answer(R"({"ok":null})") << Api::ReadRule{.absentOkAccepts = true}
        << u"refused [] 200: Не удалось выполнить операцию."_s;
    QTest::newRow("error a flag") << answer(R"({"ok":false,"error":true})") << worded
                                  << u"refused [true] 200: Ошибка (код 200)."_s;
    QTest::newRow("error null") << answer(R"({"ok":false,"error":null})") << missing
                                << u"refused [error] 200: Не удалось выполнить операцию."_s;
    QTest::newRow("missing code") << answer(R"({"ok":false})") << missing
                                  << u"refused [error] 200: Не удалось выполнить операцию."_s;
    QTest::newRow("empty code as missing") << answer(R"({"ok":false,"error":""})") << missing
                                           << u"refused [error] 200: Не удалось выполнить операцию."_s;
    QTest::newRow("by code, no code")
        << answer(R"({"ok":false})") << Api::ReadRule{.refusal = Api::wordedByCode({}, u"Нет."_s, u"Код: "_s)}
        << u"refused [] 200: Нет."_s;
    QTest::newRow("by code, unknown")
        << answer(R"({"ok":false,"error":"x"})")
        << Api::ReadRule{.refusal = Api::wordedByCode({}, u"Нет."_s, u"Код: "_s)}
        << u"refused [x] 200: Код: x"_s;
    QTest::newRow("code shown, known")
        << answer(R"({"ok":false,"error":"gone"})")
        << Api::ReadRule{.refusal = Api::wordedByCodeShown({{u"gone"_s, u"Удалено."_s}}, u"Не вышло ("_s)}
        << u"refused [gone] 200: Удалено."_s;
    QTest::newRow("code shown, unknown")
        << answer(R"({"ok":false,"error":"x"})")
        << Api::ReadRule{.refusal = Api::wordedByCodeShown({}, u"Не вышло ("_s)}
        << u"refused [x] 200: Не вышло (x)."_s;
    QTest::newRow("code shown, none")
        << answer(R"({"ok":false})") << Api::ReadRule{.refusal = Api::wordedByCodeShown({}, u"Не вышло ("_s)}
        << u"refused [] 200: Не вышло ()."_s;
    QTest::newRow("status first, a refusal whatever the body")
        << answer(R"({"ok":true,"n":1})", 500)
        << Api::ReadRule{.statusFirst = Api::StatusFirst::Refusal, .refusal = worded.refusal}
        << u"refused [] 500: Ошибка (код 500)."_s;
    QTest::newRow("status first, 200 read by its body")
        << answer(R"({"ok":false,"error":"gone"})")
        << Api::ReadRule{.statusFirst = Api::StatusFirst::Refusal, .refusal = worded.refusal}
        << u"refused [gone] 200: Удалено."_s;
    QTest::newRow("status first, unreadable whatever the body")
        << answer(R"({"ok":false,"error":"gone"})", 404)
        << Api::ReadRule{.statusFirst = Api::StatusFirst::Unreadable, .refusal = worded.refusal}
        << u"unreadable [] 404: "_s + kUnreadable;
    QTest::newRow("403 as no permission whatever the body")
        << answer(R"({"ok":true,"n":1})", 403) << Api::ReadRule{.forbiddenIsNoPermission = true}
        << u"refused [no_permission] 403: Не удалось выполнить операцию."_s;
    QTest::newRow("403 as no permission before status first")
        << answer("<html>", 403)
        << Api::ReadRule{.statusFirst = Api::StatusFirst::Unreadable,
                         .forbiddenIsNoPermission = true,
                         .refusal = Api::wordedBy({{u"no_permission"_s, u"Нет права."_s}}, {})}
        << u"refused [no_permission] 403: Нет права."_s;
    QTest::newRow("another status beside the 403 map")
        << answer(R"({"ok":false,"error":"gone"})", 404)
        << Api::ReadRule{.forbiddenIsNoPermission = true, .refusal = worded.refusal}
        << u"refused [gone] 404: Удалено."_s;
    QTest::newRow("one sentence: a code of its table")
        << answer(R"({"ok":false,"error":"gone"})")
        << Api::ReadRule{.refusal = Api::wordedBy({{u"gone"_s, u"Удалено."_s}}, u"Не сохранено."_s),
                         .failure = Api::saying(u"Не сохранено."_s)}
        << u"refused [gone] 200: Удалено."_s;
    QTest::newRow("one sentence: another code")
        << answer(R"({"ok":false,"error":"odd"})")
        << Api::ReadRule{.refusal = Api::wordedBy({}, u"Не сохранено."_s),
                         .failure = Api::saying(u"Не сохранено."_s)}
        << u"refused [odd] 200: Не сохранено."_s;
    QTest::newRow("one sentence: no answer")
        << noAnswer(true)
        << Api::ReadRule{.refusal = Api::wordedBy({}, u"Не сохранено."_s),
                         .failure = Api::saying(u"Не сохранено."_s)}
        << u"timed out [] 0: Не сохранено."_s;
    QTest::newRow("the area's words of a failed exchange")
        << answer("<html>") << Api::ReadRule{.failure = Api::transportText}
        << u"unreadable [] 200: "_s + QString::fromUtf8(Api::kMalformed);
    QTest::newRow("no connection in the area's words")
        << noAnswer(true) << Api::ReadRule{.failure = Api::noAnswerText}
        << u"timed out [] 0: "_s + kNoConnection;
}

void TestAnswerReader::object()
{
    QFETCH(Api::Reply, reply);
    QFETCH(Api::ReadRule, rule);
    QFETCH(QString, expected);

    const auto read = Api::readObject(reply, rule);
    QCOMPARE(
        told<QJsonObject>(read, [](const QJsonObject &o) { return QString::number(o.value(u"n").toInt()); }),
        expected);
    // An action reads the same, without the value.
    QCOMPARE(bool(Api::readAction(reply, rule)), bool(read));
}

void TestAnswerReader::status_data()
{
    QTest::addColumn<Api::Reply>("reply");
    QTest::addColumn<QString>("expected");

    QTest::newRow("200, any body") << answer("%PDF") << u"value "_s;
    QTest::newRow("404") << answer("<html>", 404) << u"refused [] 404: Файл (404)"_s;
    QTest::newRow("no answer") << noAnswer(false) << u"no answer [] 0: "_s + kNoConnection;
}

void TestAnswerReader::status()
{
    QFETCH(Api::Reply, reply);
    QFETCH(QString, expected);

    const auto read = Api::readStatus(reply, {.refusal = Api::wordedBy({}, u"Файл (%1)"_s)});
    QCOMPARE(told<bool>(read.map([] { return true; }), [](bool) { return QString(); }), expected);
}

// A refusal keeps the answer that refused, for what it says beside its code.
void TestAnswerReader::refusalKeepsItsAnswer()
{
    const auto refused = Api::readObject(answer(R"({"ok":false,"error":"dup","existing":{"id":7}})", 409));
    QVERIFY(!refused);
    QCOMPARE(refused.error().answer.value(u"existing").toObject().value(u"id").toInt(), 7);
    // A refusal decided by its status alone has no answer to keep.
    const auto forbidden = Api::readObject(answer(R"({"ok":false,"existing":{"id":7}})", 403),
                                           {.forbiddenIsNoPermission = true});
    QVERIFY(!forbidden);
    QVERIFY(forbidden.error().answer.isEmpty());
}

QTEST_GUILESS_MAIN(TestAnswerReader)
#include "tst_answer_reader.moc"

/*
 * Runs the launch calls of ApiClient against the local server held by TestEnv and checks both
 * directions: how an answer or a broken connection turns into a result, and which bytes leave in
 * the request body. A test registers an answer, or puts a FailingServer on the same path, before
 * it awaits the call; the request log is read after that. Create, update and import share one
 * table, with their different results flattened into Outcome. Attaching a drawing and finishing a
 * project have tables of their own, because success means something different there.
 */
#include "production/launch/production_launch_api.h"
#include "production/launch/project_import.h"
#include "support/failure_modes.h"
#include "support/read_value.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets an Answer sit in a QVariant, which addColumn and QFETCH rely on. The macro specializes a Qt
// template, so it has to stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The expected bodies spell this address out as literal text, so a change here has to be repeated
// there.
const auto kActor = u"master@quilmo.local"_s;
// Expected when the connection is refused or stays silent.
const auto kNoConnection = u"Нет связи с сервером."_s;
// Expected when something did arrive but was an HTML page or a JSON array, not an object.
const auto kUnreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;

// The two nodes cover both shapes: the first has a day and an empty name, the second a name and no
// day. The quotes in the customer's name force JSON escaping. nodesText() and the literals in
// bodies() mirror these values and must change with them.
NewProjectForm sampleForm()
{
    return NewProjectForm{.num = u"812"_s,
                          .machine = u"Пресс П-40"_s,
                          .customer = u"ООО \"Рассвет\""_s,
                          .city = u"Тула"_s,
                          .shipDate = QDate(2025, 3, 14),
                          .nodes = {{u"1"_s, {}, QDate(2025, 2, 1)}, {u"2"_s, u"Рама"_s, std::nullopt}}};
}

// Follows the time zone of the machine that runs the test, as local days do. A fixed number of
// milliseconds would hold in one zone and break in others.
QByteArray millisText(QDate day)
{
    return QByteArray::number(day.startOfDay().toMSecsSinceEpoch());
}

// The nodes of sampleForm() as they should be sent: an empty name stays as an empty string, and a
// node with no day gets the number 0 and keeps its key.
QByteArray nodesText()
{
    return R"([{"num":"1","name":"","dueDate":)" + millisText(QDate(2025, 2, 1)) +
           R"(},{"num":"2","name":"Рама","dueDate":0}])";
}

// What one operation gave, flattened for a table: ok, the text, the first id, the second id.
struct Outcome
{
    bool ok = false;
    QString text;
    qint64 first = 0;
    qint64 second = 0;
};

QString pathOf(const QString &op)
{
    return op == u"import" ? u"/prod/import"_s : op == u"update" ? u"/prod/update"_s : u"/prod/create"_s;
}

// The caller builds done before the result is checked here, so it must not dereference a failed
// result while doing so; run() guards its ids with a conditional for that reason. On failure done
// is dropped, which leaves both ids at 0.
template <typename Value> Outcome failedOr(const Api::Result<Value> &result, Outcome done)
{
    return result ? done : Outcome{false, result.error().words};
}

// Import is the fall-through here, while create is the one in pathOf(), so a further operation
// needs a branch in both.
Outcome run(const QString &op)
{
    if (op == u"create") {
        const auto result = await(ApiClient::prodCreate(testFlight(u"prod.create"_s), kActor, sampleForm()));
        return failedOr(result, {true, {}, result ? result->projectId : 0, result ? result->taskNum : 0});
    }
    // Update reports no ids, so both stay 0 and its rows leave them out.
    if (op == u"update")
        return failedOr(await(ApiClient::prodUpdate(testFlight(u"prod.update"_s), kActor, 5, sampleForm())),
                        {true});
    // A token body is enough, since outcomes() looks at the answer alone; importBody() checks the
    // real envelope.
    const auto result =
        await(ApiClient::prodImport(testFlight(u"prod.import"_s), Api::JsonBody{{u"num"_s, u"499"_s}}));
    // A row whose read fails expects the default here.
    return failedOr(result, {true, {}, (result ? *result : 0)});
}

} // namespace

class TestProductionLaunchApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each data row as well as before each plain test, so lastRequest()
    // can't hand back a request left by an earlier row.
    void init() { env.server.clearRequests(); }
    void outcomes_data();
    void outcomes();
    void bodies();
    void importBody();
    void attachFlags_data();
    void attachFlags();
    void finishConfirmation_data();
    void finishConfirmation();

private:
    // One environment serves the whole test object, so each test registers the answers it needs
    // instead of counting on earlier ones.
    TestEnv env{400ms};
};

void TestProductionLaunchApi::outcomes_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Answer>("answer");
    // -1 means the row's answer is served as it stands; any other value is a Failure cast to int,
    // which the test casts back.
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");

    // For rows with a real answer: it fills the failure column with -1 and lets refusals leave the
    // ids out, as they then default to 0.
    const auto row = [](const char *name, const QString &op, const Answer &answer, bool ok,
                        const QString &text, qint64 first = 0, qint64 second = 0) {
        QTest::newRow(name) << op << answer << -1 << ok << text << first << second;
    };
    // The two ids come in different JSON types on purpose: the number 31 and the text "17" must
    // both be read as integers.
    row("create ok with ids", u"create"_s, okAnswer({{u"projectId"_s, 31}, {u"taskNum"_s, u"17"_s}}), true,
        {}, 31, 17);
    // Absent ids don't spoil a success; they read as 0.
    row("create ok without ids", u"create"_s, okAnswer(), true, {});
    // Once ok is true, an error code beside it changes nothing.
    row("create ok true with error ignored", u"create"_s, okAnswer({{u"error"_s, u"num_taken"_s}}), true, {});
    // The text "true" is not the boolean true, so this is a refusal. With no error code the
    // brackets in the message stay empty, and the projectId 4 is not passed on.
    row("ok as text is a refusal", u"create"_s,
        Answer::json(QJsonObject{{u"ok"_s, u"true"_s}, {u"projectId"_s, 4}}), false,
        u"Сервер не принял проект ()."_s);
    // A 500 status must not hide the body: the code inside still picks the precise message.
    row("500 with json refusal", u"create"_s,
        Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"num_taken"_s}}, 500), false,
        u"Проект с таким номером уже есть в работе."_s);
    // Sent with status 500, yet ok true decides and projectId 8 is read as usual.
    row("200 ok true counts whatever the status", u"create"_s,
        Answer::json(QJsonObject{{u"ok"_s, true}, {u"projectId"_s, 8}}, 500), true, {}, 8);

    // Server code and the text shown for it. The last pair uses a code the client has no text for,
    // which then appears in brackets in the general message.
    const QList<std::pair<QString, QString>> create{
        {u"no_permission"_s, u"Нет права «Запуск проекта». Обратитесь к администратору."_s},
        {u"no_num"_s, u"Введите номер проекта."_s},
        {u"bad_num"_s, u"Номер проекта записывается цифрами."_s},
        {u"num_taken"_s, u"Проект с таким номером уже есть в работе."_s},
        {u"no_machine"_s, u"Введите название станка."_s},
        {u"no_node_num"_s, u"У узла не заполнен номер."_s},
        {u"bad_node_num"_s, u"Номер узла записывается цифрами."_s},
        {u"dup_node_num"_s, u"Два узла с одним номером. Номера узлов не повторяются."_s},
        {u"odd"_s, u"Сервер не принял проект (odd)."_s}};
    // Update words some codes differently from create: no_permission and dup_node_num are shorter
    // here. It has no text for no_num, so that code falls through to update's own general message.
    const QList<std::pair<QString, QString>> update{
        {u"no_permission"_s, u"Нет права «Запуск проекта»."_s},
        {u"no_machine"_s, u"Введите название станка."_s},
        {u"no_node_num"_s, u"У узла не заполнен номер."_s},
        {u"bad_node_num"_s, u"Номер узла записывается цифрами."_s},
        {u"dup_node_num"_s, u"Два узла с одним номером."_s},
        {u"not_found"_s, u"Проект не найден."_s},
        {u"no_num"_s, u"Не удалось сохранить (no_num)."_s}};
    // num_taken has a text under create but none under import, so here it lands in the general
    // message, which shares its wording with create's.
    const QList<std::pair<QString, QString>> import{
        {u"no_permission"_s, u"Нет права «Запуск проекта». Обратитесь к администратору."_s},
        {u"already_loaded"_s, u"Такой проект уже загружен.\nОдин проект — одна заявка. Чтобы залить заново, "
                              u"сначала удалите проект из списка."_s},
        {u"no_items"_s, u"В таблице не нашлось ни одной строки."_s},
        {u"no_name"_s, u"В таблице пустая ячейка C3 — там должно быть имя проекта."_s},
        {u"bad_num_format"_s, u"В имени проекта нет номера узла.\nОжидается вид «499.3 …»: номер основного "
                              u"проекта, точка, номер узла."_s},
        {u"base_not_found"_s,
         u"Основной проект не заведён.\nСначала создайте проект кнопкой «Создать проект» "
         u"и заведите в нём узлы, потом грузите папку."_s},
        {u"node_not_found"_s, u"Узел не найден.\nПожалуйста, обратитесь к начальнику производства."_s},
        {u"node_already_loaded"_s,
         u"В этот узел таблица уже загружена.\nЧтобы залить заново, сначала удалите "
         u"прежнюю загрузку из списка запущенных проектов."_s},
        {u"num_taken"_s, u"Сервер не принял проект (num_taken)."_s}};
    // The operation goes into the row name because codes such as no_permission occur in more than
    // one table and would otherwise give equal names.
    for (const auto &[op, table] :
         {std::pair{u"create"_s, create}, std::pair{u"update"_s, update}, std::pair{u"import"_s, import}}) {
        for (const auto &[code, text] : table)
            QTest::addRow("%s %s", qPrintable(op), qPrintable(code))
                << op << refusal(code) << -1 << false << text << qint64(0) << qint64(0);
    }
    row("update without error code", u"update"_s, Answer::json(QJsonObject{{u"ok"_s, false}}), false,
        u"Не удалось сохранить ()."_s);
    // Import also accepts its id as text: "77" reads as 77.
    row("import ok with id as text", u"import"_s, okAnswer({{u"projectId"_s, u"77"_s}}), true, {}, 77);
    // An id alone is no success. Without ok the import counts as refused, whereas
    // finishConfirmation_data() expects the opposite for finishing.
    row("import without ok", u"import"_s, Answer::json(QJsonObject{{u"projectId"_s, 77}}), false,
        u"Сервер не принял проект ()."_s);
    // Three operations by four failures give twelve rows, since the texts for lost and unreadable
    // answers must be the same for each operation.
    for (const QString &op : {u"create"_s, u"update"_s, u"import"_s}) {
        // The last two answer, but with nothing readable.
        for (const Failure failure :
             {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray}) {
            const bool answered = failure == Failure::HtmlPage || failure == Failure::JsonArray;
            // The default Answer just fills its column; outcomes() doesn't register it when a
            // failure is set.
            QTest::addRow("%s %s", qPrintable(op), failureName(failure))
                << op << Answer() << int(failure) << false << (answered ? kUnreadable : kNoConnection)
                << qint64(0) << qint64(0);
        }
    }
}

void TestProductionLaunchApi::outcomes()
{
    QFETCH(QString, op);
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    // Declared outside the branch so that the failing server, when there is one, lives until the
    // call has finished. A local inside the if would be gone before run().
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "POST", pathOf(op), Failure(failure));
    else
        env.server.on("POST", pathOf(op), answer);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    const Outcome outcome = run(op);
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(outcome.text, text);
    QCOMPARE(outcome.first, first);
    QCOMPARE(outcome.second, second);
}

// The exact bytes of the two hand-made project bodies: keys in order, days as local midnight, no ship day 0.
void TestProductionLaunchApi::bodies()
{
    env.server.on("POST", u"/prod/create"_s, okAnswer());
    env.server.on("POST", u"/prod/update"_s, okAnswer());
    await(ApiClient::prodCreate(testFlight(u"prod.create"_s), kActor, sampleForm()));
    // Sending the update without a ship day lets one test see both forms: milliseconds in the
    // create body, 0 in the update body.
    NewProjectForm noShip = sampleForm();
    noShip.shipDate.reset();
    await(ApiClient::prodUpdate(testFlight(u"prod.update"_s), kActor, 5, noShip));

    // The stretch both bodies share, up to the value of shipDate. In a raw string the backslashes
    // are literal, so they stand for the escapes expected in the JSON.
    const QByteArray tail =
        R"("machine":"Пресс П-40","customer":"ООО \"Рассвет\"","city":"Тула","shipDate":)";
    QCOMPARE(env.server.lastRequest(u"/prod/create"_s)->body,
             R"({"actorEmail":"master@quilmo.local","num":"812",)" + tail + millisText(QDate(2025, 3, 14)) +
                 R"(,"nodes":)" + nodesText() + "}");
    // An update names its project by projectId, here 5, and doesn't send num, although the form
    // holds one.
    const auto update = env.server.lastRequest(u"/prod/update"_s);
    QCOMPARE(update->body, R"({"actorEmail":"master@quilmo.local","projectId":5,)" + tail + "0" +
                               R"(,"nodes":)" + nodesText() + "}");
    QCOMPARE(update->headers.value("content-type"), QByteArray("application/json"));
}

// The import envelope: the preview's deadlines keep their order, the readiness day moves to its own key, and
// without it the day is 0.
void TestProductionLaunchApi::importBody()
{
    ProdParsedProject project;
    project.name = u"499.2 Рама сварная"_s;
    project.num = u"499.2"_s;
    project.subtype = u"uzel"_s;
    project.zayavka = u"З-12"_s;
    project.customer = u"Завод"_s;
    project.sourcePath = u"/home/master/Проект 499.2"_s;
    ProdParsedItem item;
    item.pp = u"1"_s;
    item.kind = u"part"_s;
    item.stages = {u"ЛАЗЕР"_s};
    project.items = {item, item};
    // The item's text is taken from its own toJson(), so this test fixes where the items go and
    // how they are joined, not the keys inside one. Two equal items are enough to show the comma.
    const QByteArray items = "[" + item.toJson().toJson() + "," + item.toJson().toJson() + "]";
    // nodeName is computed with the same helper, so what is checked is its place in the body, not
    // how the name is cut out.
    const QByteArray head =
        R"({"actorEmail":"master@quilmo.local","name":"499.2 Рама сварная","nodeName":")" +
        prodNodeNameFromHead(project.name, project.num).toUtf8() +
        R"(","num":"499.2","subtype":"uzel","zayavka":"З-12","customer":"Завод",)"
        R"("sourcePath":"/home/master/Проект 499.2","items":)" +
        items;

    env.server.on("POST", u"/prod/import"_s, okAnswer({{u"projectId"_s, 9}}));
    // Welding stands before laser against alphabetical order, so a container that sorts its keys
    // would fail the comparison below.
    const ProjectImportDeadlines deadlines{{u"СВАРКА"_s, 300}, {u"ЛАЗЕР"_s, 100}, {u"__ready__"_s, 500}};
    QCOMPARE(readValue(await(ApiClient::prodImport(testFlight(u"prod.import"_s),
                                                   prodImportBody(kActor, project, deadlines)))),
             9);
    QCOMPARE(env.server.lastRequest(u"/prod/import"_s)->body,
             head + R"(,"stageDates":{"СВАРКА":300,"ЛАЗЕР":100},"readyDate":500})");

    await(ApiClient::prodImport(testFlight(u"prod.import"_s),
                                prodImportBody(kActor, project, {{u"ЛАЗЕР"_s, 100}})));
    QCOMPARE(env.server.lastRequest(u"/prod/import"_s)->body,
             head + R"(,"stageDates":{"ЛАЗЕР":100},"readyDate":0})");
}

// A file is tied only when the server took it; an empty drawing still goes, with an empty base64 text.
void TestProductionLaunchApi::attachFlags_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("matched");
    const QByteArray dxf("0\nSECTION");
    // This answer carries no matched flag, which must read as false and not as an error.
    QTest::newRow("empty file") << QByteArray() << okAnswer() << -1 << true << false;
    QTest::newRow("both") << dxf << okAnswer({{u"matched"_s, true}}) << -1 << true << true;
    QTest::newRow("ok, not matched") << dxf << okAnswer({{u"matched"_s, false}}) << -1 << true << false;
    // matched counts for nothing once ok is false: the result is an error, and the test then
    // compares its own default, false.
    QTest::newRow("matched, not ok") << dxf
                                     << Answer::json(QJsonObject{{u"ok"_s, false}, {u"matched"_s, true}})
                                     << -1 << false << false;
    // Neither flag is a JSON boolean. The text in ok already makes it a refusal, so the 1 in
    // matched doesn't come into play.
    QTest::newRow("flags as text") << dxf
                                   << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}, {u"matched"_s, 1}}) << -1
                                   << false << false;
    for (const Failure failure : {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
        QTest::newRow(failureName(failure)) << dxf << Answer() << int(failure) << false << false;
}

// Two levels are checked: has_value() says whether the server took the file, the value inside
// whether it was tied to a part.
void TestProductionLaunchApi::attachFlags()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(bool, ok);
    QFETCH(bool, matched);
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "POST", u"/prod/attach-dxf"_s, Failure(failure));
    else
        env.server.on("POST", u"/prod/attach-dxf"_s, answer);
    const auto result = await(ApiClient::prodAttachDxf(testFlight(u"prod.attach-dxf"_s), kActor, 9,
                                                       u"КВ.01"_s, u"3"_s, u"КВ.01.dxf"_s, bytes));
    QCOMPARE(result.has_value(), ok);
    // A row whose read fails expects the default here.
    QCOMPARE((result ? *result : false), matched);
    // Refused rows are compared too, since the bytes sent don't depend on the answer. For the
    // sample drawing the nine bytes of "0\nSECTION" become MApTRUNUSU9O; an empty file gives an
    // empty string.
    if (failure < 0) {
        QCOMPARE(
            env.server.lastRequest(u"/prod/attach-dxf"_s)->body,
            QByteArray(R"({"actorEmail":"master@quilmo.local","projectId":9,"designation":"КВ.01","pp":"3",)"
                       R"("fileName":"КВ.01.dxf","base64":")") +
                bytes.toBase64() + "\"}");
    }
}

void TestProductionLaunchApi::finishConfirmation_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("ok") << okAnswer() << -1 << true;
    // Finishing is lenient about an absent ok: an empty object still confirms.
    QTest::newRow("no ok key") << Answer::json(QJsonObject{}) << -1 << true;
    QTest::newRow("ok false") << refusal(u"not_found"_s) << -1 << false;
    // Once the key is there it has to be the boolean true; text refuses, as it does for create.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << -1 << false;
    for (const Failure failure : {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
        QTest::newRow(failureName(failure)) << Answer() << int(failure) << false;
}

// There is no value to compare, so the presence of a result is the whole confirmation.
void TestProductionLaunchApi::finishConfirmation()
{
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(bool, confirmed);
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "POST", u"/prod/finish"_s, Failure(failure));
    else
        env.server.on("POST", u"/prod/finish"_s, answer);
    QCOMPARE(await(ApiClient::prodFinish(testFlight(u"prod.finish"_s), 9)).has_value(), confirmed);
    if (failure < 0)
        QCOMPARE(env.server.lastRequest(u"/prod/finish"_s)->body, QByteArray(R"({"projectId":9})"));
}

QTEST_GUILESS_MAIN(TestProductionLaunchApi)
#include "tst_production_launch_api.moc"

/*
 * Drives the ApiClient production calls, and a few chat reads, against a local HTTP server,
 * checking what is sent and what is read back. A test registers an answer for a method and path on
 * env.server, awaits the call, then looks at the result or at the recorded request. Reads must
 * accept loosely typed fields but fail on a broken answer; changes must send exact bytes and turn
 * a failure into the right sentence in error().words. The tests share one server and its request
 * log, so each has to register the answers it relies on.
 */
#include "core/records/chat_list_api.h"
#include "core/records/prod_api.h"
#include "core/records/prod_chat_api.h"
#include "messenger/msgr_api.h"
#include "support/failure_modes.h"
#include "support/read_value.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The expected bodies below spell this address out inside raw JSON, so the constant and those
// strings must change together.
const auto kActor = u"master@quilmo.local"_s;
// Expected when no answer arrives at all, as opposed to an answer that arrives but cannot be
// parsed.
const auto kNoConnection = u"Нет связи с сервером."_s;
const auto kUnreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;

using Change = std::function<QCoro::Task<Api::Result<>>()>;

// Each change with its path and the body it must send, keys in order.
struct ChangeCase
{
    // Starts the request only when invoked, which lets the test register the server's answer
    // first.
    Change run;
    // Serves both to register the answer and to find the recorded request afterwards.
    QString path;
    // Compared byte for byte, so key order and the absence of spaces count.
    QByteArray body;
};

} // namespace

// The macro specialises a Qt template and so has to stand at global scope, after the anonymous
// namespace that holds Change is closed.
Q_DECLARE_METATYPE(Change)

class TestProdApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void supplyTaskItems();
    void supplyTaskItemsEmptyOnFailure_data();
    void supplyTaskItemsEmptyOnFailure();
    void readQueries();
    void listReadFailures_data();
    void listReadFailures();
    void listKeyMissingOrNull();
    void bentAnswers_data();
    void bentAnswers();
    void komplTasksIgnoresStatus();
    void projectTree();
    void summary();
    void downloadFile();
    void changeBodies();
    void changeSentences_data();
    void changeSentences();
    void moveTaskPending_data();
    void moveTaskPending();
    void supplyLink_data();
    void supplyLink();

private:
    // A plain member, so it lives as long as the test object and is shared by all tests and data
    // rows. Registering a path again gives it a new answer.
    TestEnv env;
};

// Field types are read loosely: the text "2,5" with a decimal comma becomes 2.5, the number 10
// becomes the text "10", and the text "101" becomes 101.
void TestProdApi::supplyTaskItems()
{
    const QJsonArray items{QJsonObject{{u"pp"_s, u"1"_s},
                                       {u"name"_s, u"Косынка"_s},
                                       {u"designation"_s, u"РМ-1"_s},
                                       {u"qty"_s, u"2,5"_s},
                                       {u"unit"_s, u"шт"_s},
                                       {u"material"_s, u"09Г2С"_s},
                                       {u"thickness"_s, 10},
                                       {u"dxfId"_s, u"101"_s}}};
    env.server.on("GET", u"/prod/supply-task/12/items"_s, okAnswer({{u"items"_s, items}}));
    const auto read = await(ApiClient::prodSupplyTaskItems(12));
    // Must come before the lines below, which dereference the result.
    QVERIFY(read);
    QCOMPARE(read->size(), 1);
    QCOMPARE(read->at(0).name, u"Косынка"_s);
    QCOMPARE(read->at(0).qty, 2.5);
    QCOMPARE(read->at(0).thickness, u"10"_s);
    QCOMPARE(read->at(0).dxfId, 101);
}

// These answers must make the read fail as a whole. This read looks at both the status and `ok`,
// so either one alone is enough to reject an otherwise good list.
void TestProdApi::supplyTaskItemsEmptyOnFailure_data()
{
    QTest::addColumn<Answer>("answer");
    // A well-formed item, so that the rows with a bad status or a bad `ok` cannot fail merely
    // because the list is missing.
    const QJsonArray one{QJsonObject{{u"name"_s, u"x"_s}}};
    QTest::newRow("status 500") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, one}}, 500);
    QTest::newRow("ok false") << refusal(u"bad_id"_s, {{u"items"_s, one}});
    // The loose reading of fields does not extend to `ok`: the text "true" is not the boolean
    // true.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}, {u"items"_s, one}});
    // One element that is not an object spoils the list; it is not skipped to return the rest.
    QTest::newRow("not an object list") << okAnswer({{u"items"_s, QJsonArray{1}}});
    QTest::newRow("never answers") << Answer::none();
}

// The result has to be a failure, which a caller can tell apart from a successful read of no
// items.
void TestProdApi::supplyTaskItemsEmptyOnFailure()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/prod/supply-task/12/items"_s, answer);
    QVERIFY(!await(ApiClient::prodSupplyTaskItems(12)));
}

void TestProdApi::readQueries()
{
    // Requests from tests that ran earlier are still recorded on the shared server, and the code
    // below counts and indexes them from zero.
    env.server.clearRequests();
    env.server.on("GET", u"/prod/tasks"_s, okAnswer());
    env.server.on("GET", u"/prod/area"_s, okAnswer());
    const QStringList none;
    // An `ok` answer without `items` counts as a successful read, so this also passes with no
    // tasks returned.
    QVERIFY(await(ApiClient::prodTasks(u"asm"_s, none)));
    const QStringList weld{u"СВАРКА"_s, u"ПИЛА"_s};
    // The results of this call and the next are dropped on purpose, since only the queries they
    // send are examined.
    await(ApiClient::prodAreaItems(weld, true));
    await(ApiClient::prodTasks(u"weld"_s, weld, true));
    // The raw query as it travelled: the words percent-encoded, the commas as %2C.
    QCOMPARE(env.server.requestsTo(u"/prod/tasks"_s).size(), 2);
    // With no stages the key is still sent, after `area` and with an empty value.
    QCOMPARE(env.server.requestsTo(u"/prod/tasks"_s)[0].query,
             (QList<std::pair<QString, QString>>{{u"area"_s, u"asm"_s}, {u"stages"_s, u""_s}}));
    const auto area = env.server.lastRequest(u"/prod/area"_s);
    QVERIFY(area);
    // The stages travel as one value joined by commas in the order given, not as a repeated key.
    QCOMPARE(area->queryValue(u"stages"_s), u"СВАРКА,ПИЛА"_s);
    // The true passed as the last argument goes out as "1".
    QCOMPARE(area->queryValue(u"nodes"_s), u"1"_s);
    // An area that is not a plain word travels as one value and adds no key of its own.
    await(ApiClient::prodTasks(u"a&stages=x #1"_s, none));
    // Sent unencoded, the & would start a second `stages` key and the # would cut the query short.
    // Index 2 is the third request to this path since the log was cleared, after the "asm" and
    // "weld" ones.
    QCOMPARE(env.server.requestsTo(u"/prod/tasks"_s)[2].query,
             (QList<std::pair<QString, QString>>{{u"area"_s, u"a&stages=x #1"_s}, {u"stages"_s, u""_s}}));
}

// None of the JSON answers here carries `ok`. These reads do not ask for it, so each row fails
// through its own defect: the status, the shape of the answer or a bad element.
void TestProdApi::listReadFailures_data()
{
    QTest::addColumn<Answer>("answer");
    const QJsonArray one{QJsonObject{{u"id"_s, 1}}};
    QTest::newRow("status 500") << Answer::json(QJsonObject{{u"items"_s, one}}, 500);
    QTest::newRow("html") << Answer::raw("<html>502</html>", "text/html");
    QTest::newRow("items an object") << Answer::json(QJsonObject{{u"items"_s, QJsonObject{{u"id"_s, 1}}}});
    // The first element is valid and the second is the number 5; the valid one must not be
    // returned alone.
    QTest::newRow("a non-object element") << Answer::json(QJsonObject{{u"items"_s, QJsonArray{one[0], 5}}});
    // The elements are right, but the top level has to be an object holding the list under its
    // key.
    QTest::newRow("a list answer") << Answer::json(one);
    // The byte 0xFF never occurs in valid UTF-8. The answer has to be rejected rather than read
    // with a replacement character in the name.
    QTest::newRow("not utf-8") << Answer::raw("{\"items\":[{\"name\":\"\xff\"}]}", "application/json");
    QTest::newRow("time-out") << Answer::none();
}

// Three different reads are given the same broken answer, so they are held to the same rules.
void TestProdApi::listReadFailures()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/prod/area"_s, answer);
    env.server.on("GET", u"/prod/projects"_s, answer);
    env.server.on("GET", u"/prod/project/3/files"_s, answer);
    QVERIFY(!await(ApiClient::prodAreaItems({u"ЛАЗЕР"_s}, false)));
    QVERIFY(!await(ApiClient::prodProjects()));
    QVERIFY(!await(ApiClient::prodProjectFiles(3)));
}

// Separates "no list" from "a bad answer": a null or absent list key means empty, while a log
// answer without `ok` is a failure.
void TestProdApi::listKeyMissingOrNull()
{
    // There is no `ok` here and the read still succeeds, with null taken as an empty list.
    env.server.on("GET", u"/prod/nodes"_s, Answer::json(QJsonObject{{u"items"_s, QJsonValue::Null}}));
    const auto nodes = await(ApiClient::prodAllNodes());
    QVERIFY(nodes && nodes->isEmpty());
    env.server.on("GET", u"/prod/item/5/log"_s, okAnswer());
    const auto log = await(ApiClient::prodItemLog(5));
    QVERIFY(log && log->isEmpty());
    // The list is present and valid, if empty, but `ok` is missing. The item log requires it,
    // unlike the node list above, so the read fails.
    env.server.on("GET", u"/prod/item/5/log"_s, Answer::json(QJsonObject{{u"log"_s, QJsonArray{}}}));
    QVERIFY(!await(ApiClient::prodItemLog(5)));
}

// Every list and object read of production and the chats over the answers of a faulty server: a refusal is
// a failure also where `ok` is not asked for, never an empty list.
void TestProdApi::bentAnswers_data()
{
    // The path column comes first because addBentAnswerRows is handed the path for every row; the
    // helper columns follow it.
    QTest::addColumn<QString>("path");
    addBentAnswerColumns();
    const QJsonObject one{{u"id"_s, 1}};
    // These paths all keep their list under `items`; the paths with a key of their own are in the
    // second table. A path added to either one also needs an entry in the `reads` map of
    // bentAnswers.
    for (const QString &path :
         {u"/prod/projects"_s, u"/prod/nodes"_s, u"/prod/tasks"_s, u"/prod/area"_s,
          u"/prod/project/3/files"_s, u"/prod/supply-task/3/items"_s, u"/prod/project/3"_s})
        addBentAnswerRows(qPrintable(path), path, u"items"_s, one);
    const QList<std::pair<QString, QString>> keyed{
        {u"/prod/kompl"_s, u"tasks"_s},     {u"/prod/item/3/log"_s, u"log"_s},
        {u"/prod/summary"_s, u"stages"_s},  {u"/prod/task/3/chat"_s, u"messages"_s},
        {u"/chats"_s, u"chats"_s},          {u"/chats/search"_s, u"results"_s},
        {u"/chats/3/info"_s, u"members"_s}, {u"/chats/3/messages"_s, u"messages"_s}};
    for (const auto &[path, key] : keyed)
        addBentAnswerRows(qPrintable(path), path, key, one);
}

// Reduces reads with different result types to one ListOutcome, so a single set of comparisons
// covers them all.
void TestProdApi::bentAnswers()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(bool, fails);
    QFETCH(bool, answered);
    env.server.on("GET", path, answer);
    // Keyed by the same paths as the data rows. A read that returns an object is first mapped to
    // the list inside it, such as the items of a project tree, so that its elements can be counted
    // too.
    const QHash<QString, std::function<ListOutcome()>> reads{
        {u"/prod/projects"_s, [] { return listOutcome(await(ApiClient::prodProjects())); }},
        {u"/prod/nodes"_s, [] { return listOutcome(await(ApiClient::prodAllNodes())); }},
        {u"/prod/tasks"_s, [] { return listOutcome(await(ApiClient::prodTasks(u"asm"_s, {}))); }},
        {u"/prod/area"_s, [] { return listOutcome(await(ApiClient::prodAreaItems({u"ЛАЗЕР"_s}, false))); }},
        {u"/prod/project/3/files"_s, [] { return listOutcome(await(ApiClient::prodProjectFiles(3))); }},
        {u"/prod/supply-task/3/items"_s,
         [] { return listOutcome(await(ApiClient::prodSupplyTaskItems(3))); }},
        {u"/prod/kompl"_s, [] { return listOutcome(await(ApiClient::prodKomplTasks())); }},
        {u"/prod/item/3/log"_s, [] { return listOutcome(await(ApiClient::prodItemLog(3))); }},
        {u"/prod/project/3"_s,
         [] { return listOutcome(await(ApiClient::prodProject(3)).map(&ProdTree::items)); }},
        {u"/prod/summary"_s,
         [] {
             // The stages are a map, so its keys stand in for the list to be counted.
             return listOutcome(await(ApiClient::prodSummary()).map([](auto s) { return s.stages.keys(); }));
         }},
        {u"/prod/task/3/chat"_s, [] { return listOutcome(await(ApiClient::prodTaskChat(3))); }},
        {u"/chats"_s,
         [] { return listOutcome(await(ApiClient::fetchChats(kActor)).map(&ChatList::groups)); }},
        {u"/chats/search"_s, [] { return listOutcome(await(ApiClient::searchChats(kActor, u"x"_s))); }},
        {u"/chats/3/info"_s,
         [] { return listOutcome(await(ApiClient::fetchGroupInfo(3, kActor)).map(&GroupInfo::members)); }},
        {u"/chats/3/messages"_s,
         [] {
             return listOutcome(await(ApiClient::fetchChatContent(3, kActor)).map(&ChatContent::messages));
         }},
    };
    // For a path that is not in the map, value() returns an empty std::function, and calling that
    // throws std::bad_function_call.
    const ListOutcome read = reads.value(path)();
    QCOMPARE(read.failed, fails);
    QCOMPARE(read.answered, answered);
    // Holds for failing and succeeding rows alike: even where the read is allowed to succeed, it
    // must bring no element.
    QCOMPARE(read.count, 0);
}

// This read goes by the body alone: `ok` true with a task list is accepted even under status 500,
// where the supply task items would fail.
void TestProdApi::komplTasksIgnoresStatus()
{
    const QJsonArray tasks{QJsonObject{{u"id"_s, 7}, {u"komplState"_s, u"sent"_s}}};
    env.server.on("GET", u"/prod/kompl"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, tasks}}, 500));
    const auto read = await(ApiClient::prodKomplTasks());
    QVERIFY(read);
    QCOMPARE(read->size(), 1);
    QCOMPARE(read->at(0).komplState, u"sent"_s);
    // Here `ok` is true but `tasks` is absent. That is a failure, whereas other lists read a
    // missing key as empty.
    env.server.on("GET", u"/prod/kompl"_s, okAnswer());
    QVERIFY(!await(ApiClient::prodKomplTasks()));
}

// Feeds one path three answers in turn: items with a null project, items with a project, and a
// refusal that still carries items.
void TestProdApi::projectTree()
{
    const QJsonArray items{QJsonObject{{u"id"_s, 1}}, QJsonObject{{u"id"_s, 2}}};
    env.server.on("GET", u"/prod/project/4"_s,
                  okAnswer({{u"items"_s, items}, {u"project"_s, QJsonValue::Null}}));
    Api::Result<ProdTree> tree = await(ApiClient::prodProject(4));
    QVERIFY(tree);
    QCOMPARE(tree->items.size(), 2);
    // A null project leaves the field unset and does not spoil the items, so callers must test it
    // before use.
    QVERIFY(!tree->project);
    env.server.on("GET", u"/prod/project/4"_s,
                  okAnswer({{u"items"_s, items}, {u"project"_s, QJsonObject{{u"num"_s, u"451"_s}}}}));
    tree = await(ApiClient::prodProject(4));
    QVERIFY(tree && tree->project);
    // The `num` key of the answer ends up in numLabel.
    QCOMPARE(tree->project->numLabel, u"451"_s);
    env.server.on("GET", u"/prod/project/4"_s, refusal(u"not_found"_s, {{u"items"_s, items}}));
    tree = await(ApiClient::prodProject(4));
    // The items sent along with the refusal are not returned, and refused() marks the failure as
    // the server's own decision.
    QVERIFY(!tree && tree.error().refused());
}

// The answers have no `ok`, and the read does not need one. Counts are accepted as text or as
// numbers: "3" gives 3 projects and "4" gives 4 for its stage.
void TestProdApi::summary()
{
    env.server.on(
        "GET", u"/prod/summary"_s,
        Answer::json(QJsonObject{{u"projects"_s, u"3"_s},
                                 {u"stages"_s, QJsonObject{{u"ЛАЗЕР"_s, u"4"_s}, {u"гибка"_s, 2}}}}));
    Api::Result<ProdSummary> summary = await(ApiClient::prodSummary());
    QVERIFY(summary);
    QCOMPARE(summary->projects, 3);
    QCOMPARE(summary->stages.value(u"ЛАЗЕР"_s), 4);
    QCOMPARE(summary->stages.value(u"гибка"_s), 2);
    // Stage names are kept exactly as sent, so a lookup has to use the same letter case.
    QVERIFY(!summary->stages.contains(u"ГИБКА"_s));
    // A number in place of the stage object makes the whole summary unreadable; it is not taken as
    // a summary without stages.
    env.server.on("GET", u"/prod/summary"_s, Answer::json(QJsonObject{{u"projects"_s, 3}, {u"stages"_s, 5}}));
    summary = await(ApiClient::prodSummary());
    QVERIFY(!summary && summary.error().kind == Api::FailureKind::Unreadable);
}

// A file comes back as its raw bytes, with no JSON around it. On an error status the body is not
// returned as file content, and the status stays available in the error.
void TestProdApi::downloadFile()
{
    env.server.on("GET", u"/prod/file/101"_s, Answer::raw("0\nSECTION", "application/dxf"));
    QCOMPARE(readValue(await(ApiClient::prodDownloadFile(101))), QByteArray("0\nSECTION"));
    env.server.on("GET", u"/prod/file/102"_s, Answer::raw("gone", "text/plain", 404));
    const auto gone = await(ApiClient::prodDownloadFile(102));
    QVERIFY(!gone && gone.error().status == 404);
    QCOMPARE(ApiClient::prodFileUrl(7), env.server.baseUrl() + u"/prod/file/7"_s);
}

// The keys are expected in a fixed order that is not alphabetical. QJsonObject keeps its keys
// sorted, so a body built through it would put actorEmail first and fail the comparison.
void TestProdApi::changeBodies()
{
    const QList<ChangeCase> cases{
        {[] { return ApiClient::prodDeleteProject(testFlight(u"prod.project-delete"_s), 3, kActor); },
         u"/prod/project/3/delete"_s, R"({"actorEmail":"master@quilmo.local"})"},
        {[] { return ApiClient::prodSetItemState(testFlight(u"prod.item-state"_s), 5, u"done"_s, kActor); },
         u"/prod/item/state"_s, R"({"id":5,"state":"done","area":"","actorEmail":"master@quilmo.local"})"},
        {[] {
             // The flag false goes out as the state "wait". The call before this one has no area
             // to give and sends it as an empty string rather than leaving the key out.
             return ApiClient::prodSetItemArea(testFlight(u"prod.item-state"_s), 5, u"mech"_s, false, kActor);
         },
         u"/prod/item/state"_s,
         R"({"id":5,"state":"wait","area":"mech","actorEmail":"master@quilmo.local"})"},
        {[] {
             return ApiClient::prodItemsStage(testFlight(u"prod.items-stage"_s), {4, 9}, u"cutbend"_s,
                                              kActor);
         },
         u"/prod/items/stage"_s, R"({"itemIds":[4,9],"stage":"cutbend","actorEmail":"master@quilmo.local"})"},
        {[] { return ApiClient::prodMoveTask(testFlight(u"prod.task-stage"_s), 8, u"done"_s, kActor); },
         u"/prod/task/8/stage"_s, R"({"stage":"done","actorEmail":"master@quilmo.local"})"},
        {[] { return ApiClient::prodItemsKompl(testFlight(u"prod.items-kompl"_s), 8, {4}, kActor); },
         u"/prod/items/kompl"_s, R"({"taskId":8,"itemIds":[4],"actorEmail":"master@quilmo.local"})"},
        {[] { return ApiClient::prodTaskKompl(testFlight(u"prod.task-kompl"_s), 8, u"send"_s, kActor); },
         u"/prod/task/kompl"_s, R"({"taskId":8,"action":"send","actorEmail":"master@quilmo.local"})"},
    };
    // The answer is registered before the call runs. Two cases post to the same path, and
    // lastRequest picks the newer one, so each body is checked right after its own call.
    for (const ChangeCase &change : cases) {
        env.server.on("POST", change.path, okAnswer());
        QVERIFY2(await(change.run()), qPrintable(change.path));
        const auto request = env.server.lastRequest(change.path);
        QVERIFY(request);
        QCOMPARE(request->body, change.body);
        QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    }
}

// The words depend on the operation as well as on the error code. For example, no_permission names
// the section for a stage change, names a particular right for a deletion, and has no wording of
// its own for a task move.
void TestProdApi::changeSentences_data()
{
    QTest::addColumn<Change>("run");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("sentence");
    const Change stage = [] {
        return ApiClient::prodItemsStage(testFlight(u"prod.items-stage"_s), {1}, u"done"_s, kActor);
    };
    const Change move = [] {
        return ApiClient::prodMoveTask(testFlight(u"prod.task-stage"_s), 8, u"done"_s, kActor);
    };
    const Change mark = [] {
        return ApiClient::prodSetItemArea(testFlight(u"prod.item-state"_s), 5, u"weld"_s, true, kActor);
    };
    const Change kompl = [] {
        return ApiClient::prodItemsKompl(testFlight(u"prod.items-kompl"_s), 8, {1}, kActor);
    };
    const Change task = [] {
        return ApiClient::prodTaskKompl(testFlight(u"prod.task-kompl"_s), 8, u"accept"_s, kActor);
    };
    const Change remove = [] {
        return ApiClient::prodDeleteProject(testFlight(u"prod.project-delete"_s), 3, kActor);
    };
    const QString stagePath = u"/prod/items/stage"_s;
    QTest::newRow("stage no permission")
        << stage << stagePath << refusal(u"no_permission"_s) << u"Нет доступа к разделу «Производство»."_s;
    // This code has no sentence of its own here, so the general one for moving a task is used.
    QTest::newRow("move no permission") << move << u"/prod/task/8/stage"_s << refusal(u"no_permission"_s)
                                        << u"Не удалось перевести задачу."_s;
    // A readable refusal is explained by its code even under status 500; the status alone does not
    // decide the words.
    QTest::newRow("status 500 with a code")
        << stage << stagePath << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"nothing"_s}}, 500)
        << u"Двигать нечего: выбранные позиции в снабжении."_s;
    // The same status with a body that is not JSON leaves no code to explain, hence the sentence
    // about an unreadable answer.
    QTest::newRow("status 500 html") << stage << stagePath
                                     << Answer::raw("<html>oops</html>", "text/html", 500) << kUnreadable;
    // The text "true" is not success, and there is no error code either, which leaves the general
    // sentence of the operation.
    QTest::newRow("ok as text") << stage << stagePath << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}})
                                << u"Не удалось перевести позиции."_s;
    QTest::newRow("time-out") << stage << stagePath << Answer::none() << kNoConnection;
    QTest::newRow("blank not ready")
        << mark << u"/prod/item/state"_s << refusal(u"blank_not_ready"_s)
        << u"Заготовка ещё не готова. Отметить работу выполненной нельзя, пока смежный участок не сдаст свою "
           u"часть — посмотрите плашку «ЖДЁМ ЗАГОТОВКУ» на строке."_s;
    // A code the client does not know falls back to the general sentence and is not shown to the
    // user.
    QTest::newRow("mark unknown") << mark << u"/prod/item/state"_s << refusal(u"odd"_s)
                                  << u"Не удалось сохранить отметку."_s;
    QTest::newRow("kompl not done")
        << kompl << u"/prod/items/kompl"_s << refusal(u"not_done"_s)
        << u"Нельзя сдать: не все позиции блока дошли до «Готовности». Блок передаётся целиком."_s;
    QTest::newRow("task not sent") << task << u"/prod/task/kompl"_s << refusal(u"not_sent"_s)
                                   << u"Эта задача не передавалась на комплектацию."_s;
    QTest::newRow("task unknown") << task << u"/prod/task/kompl"_s << refusal(u""_s)
                                  << u"Не удалось выполнить."_s;
    QTest::newRow("delete no permission") << remove << u"/prod/project/3/delete"_s
                                          << refusal(u"no_permission"_s) << u"Нет права «Запуск проекта»."_s;
}

// The path must be the one the change really posts to, since the row's answer is registered there
// and nowhere else.
void TestProdApi::changeSentences()
{
    QFETCH(Change, run);
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(QString, sentence);
    env.server.on("POST", path, answer);
    const Api::Result<> result = await(run());
    QVERIFY(!result);
    QCOMPARE(result.error().words, sentence);
}

// The number of pending positions goes into the sentence only when it is above zero. For 3, sent
// as a number or as text, the words contain "3 "; for 0 or a missing field both the number and its
// space are dropped.
void TestProdApi::moveTaskPending_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("sentence");
    const QString tail =
        u"позиций блока ещё в снабжении. Этап откроется, когда поставка будет закрыта на 100%."_s;
    QTest::newRow("3") << QJsonObject{{u"pending"_s, 3}} << u"Нельзя перевести в «Готовность»: 3 "_s + tail;
    QTest::newRow("3 as text") << QJsonObject{{u"pending"_s, u"3"_s}}
                               << u"Нельзя перевести в «Готовность»: 3 "_s + tail;
    QTest::newRow("0") << QJsonObject{{u"pending"_s, 0}} << u"Нельзя перевести в «Готовность»: "_s + tail;
    QTest::newRow("missing") << QJsonObject{} << u"Нельзя перевести в «Готовность»: "_s + tail;
}

void TestProdApi::moveTaskPending()
{
    QFETCH(QJsonObject, fields);
    QFETCH(QString, sentence);
    env.server.on("POST", u"/prod/task/8/stage"_s, refusal(u"supply_pending"_s, fields));
    const Api::Result<> moved =
        await(ApiClient::prodMoveTask(testFlight(u"prod.task-stage"_s), 8, u"done"_s, kActor));
    QVERIFY(!moved);
    QCOMPARE(moved.error().words, sentence);
}

// The expected count is `files`, not `linked`: the first row sends "2" and 3 and must give 2. The
// sentences for an unknown code and for an unreadable answer both say that the request itself was
// created, because only attaching the drawings failed.
void TestProdApi::supplyLink_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("error");
    QTest::newRow("linked") << okAnswer({{u"files"_s, u"2"_s}, {u"linked"_s, 3}}) << true << 2 << u""_s;
    // The refusal carries a file count of 2, which must not reach the caller; the row expects a
    // failure.
    QTest::newRow("no permission") << refusal(u"no_permission"_s, {{u"files"_s, 2}}) << false << 0
                                   << u"Нет доступа к разделу «Производство»."_s;
    QTest::newRow("other") << refusal(u"db"_s) << false << 0
                           << u"Заявка создана, но чертежи прикрепить не удалось."_s;
    QTest::newRow("html") << Answer::raw("<html/>", "text/html", 502) << false << 0
                          << u"Заявка создана, но связь с сервером пропала — чертежи не прикрепились."_s;
}

void TestProdApi::supplyLink()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    QFETCH(int, files);
    QFETCH(QString, error);
    env.server.on("POST", u"/prod/supply-link"_s, answer);
    const Api::Result<ProdLink> result =
        await(ApiClient::prodSupplyLink(testFlight(u"prod.supply-link"_s), 40, {1, 2, 3}, kActor));
    QCOMPARE(result.has_value(), ok);
    // A failed result has no value to read, so 0 stands in for it here, and an empty text stands
    // in for the error of a successful one. This lets one set of comparisons serve every row.
    QCOMPARE(result ? result->files : 0, files);
    QCOMPARE(result ? QString() : result.error().words, error);
    // The body is checked in the failing rows too, as the request is the same whatever the server
    // answers.
    QCOMPARE(env.server.lastRequest(u"/prod/supply-link"_s)->body,
             QByteArray(R"({"taskId":40,"itemIds":[1,2,3],"actorEmail":"master@quilmo.local"})"));
}

QTEST_GUILESS_MAIN(TestProdApi)
#include "tst_prod_api.moc"

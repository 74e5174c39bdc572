/*
 * Checks the calls about supply tasks against a local test server: the path and exact body each
 * action sends, and what each result says when the server accepts, refuses, answers nonsense or
 * does not answer. Data rows carry either a ready answer or a failure mode, and the test sets that
 * up for the path before it runs the call. Cancel calls take their refusal words from the caller,
 * while the worded operations have their own table of codes and texts. The ids in the paths and in
 * the calls are written separately and must agree.
 */
#include "core/records/chat_edit_api.h"
#include "core/records/task_api.h"
#include "core/records/task_create_api.h"
#include "core/records/task_docs_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The plus sign matters: in a query an unescaped "+" may be decoded as a space, so cancelCheck()
// would see another actor if the call did not encode it. In a JSON body it stands as it is.
const auto kActor = u"buyer+1@quilmo.local"_s;
const auto kNoConnection = u"Нет связи с сервером."_s;

// The words of an exchange that brought back no answer object: no connection only when no answer came.
QString failureWords(Failure failure)
{
    // These two modes do deliver something, only not a JSON object, so the text speaks of an
    // unreadable answer. Refused and Silent deliver nothing and get the connection text.
    return failure == Failure::HtmlPage || failure == Failure::JsonArray
               ? u"Сервер прислал ответ, который не удалось прочитать."_s
               : kNoConnection;
}

TaskToPlan samplePlan()
{
    // The two sums are written in different ways on purpose of the body check: "12 500,50" and
    // "12500.5" must both go out exactly as typed. C++ wants these initialisers in the order of
    // the struct's members, which is not the order of the keys in the JSON body.
    return TaskToPlan{.supplier = u"ООО «Металлснаб»"_s,
                      .summaScheta = u"12 500,50"_s,
                      .summaKOplate = u"12500.5"_s,
                      .currency = u"RUB"_s,
                      .deliveryDate = u"2026-12-20"_s,
                      .fromBalance = true,
                      .isBalance = false,
                      .nomerScheta = u"МС-1"_s,
                      .otk = u"Требует ОТК"_s,
                      .payer = u"ООО «КВИЛМО»"_s,
                      .potKey = u"pot-7"_s,
                      .withoutFile = true};
}

TaskEdit everyChange()
{
    // Each field is set, so a key dropped from the request shows up in the "edit of every change"
    // row. The first share also fills a third member with "ignored", and the expected body holds
    // only proekt and percent, so that member must not be sent.
    return TaskEdit{.prioritet = u"Срочно"_s,
                    .deadline = 1'800'000'000'000LL,
                    .taskText = u"Текст"_s,
                    .otk = u"Не требует ОТК"_s,
                    .proekty = QList<ProektShare>{{u"24-101"_s, 60, u"ignored"_s}, {u"24-115"_s, 40, {}}},
                    .deliveryDate = u"2026-12-20"_s,
                    .paidTotal = u"100"_s,
                    .supplier = u"S"_s,
                    .nomerScheta = u"N"_s,
                    .summaScheta = u"200"_s,
                    .summaKOplate = u"150"_s,
                    .currency = u"USD"_s,
                    .title = u"T"_s,
                    .zakazchik = u"Z"_s,
                    .authorEmail = u"a@q"_s,
                    .assigneeEmail = u"b@q"_s,
                    .payer = u"P"_s,
                    .deliveryPercent = 30};
}

NewSupplyTask sampleNewTask()
{
    // No payer is set, yet the expected body has "payer":"", so creating a task sends this key
    // even when it is empty. The deadline is a number here and goes out as the text
    // "1800000000000", while editTask() sends its deadline as a number.
    return NewSupplyTask{.assigneeId = u"2"_s,
                         .assigneeName = u"Олег Петров"_s,
                         .deadline = 1'800'000'000'000LL,
                         .prioritet = u"Срочно"_s,
                         .proekt = u"24-101"_s,
                         .proekty = {{u"24-101"_s, 50, {}}, {u"24-115"_s, 50, {}}},
                         .taskText = u"Лист 10 мм"_s,
                         .title = u"Лист"_s,
                         .zakazchik = u"Производство"_s};
}

// The words a caller gives a cancel refusal: the code in quotes, to see that they reach the result.
QString quoted(const QString &code)
{
    return u"«"_s + code + u"»"_s;
}

// The words of a failed operation; "" when it was done.
template <typename T> QString wordsOf(const Api::Result<T> &result)
{
    // error() may be asked only of a failed result, hence the order of the test. A failure without
    // words would look like success here, so tests that need the difference also check
    // has_value().
    return result ? QString() : result.error().words;
}

// Runs one worded operation with fixed arguments and gives its error text ("" on success).
QString runWorded(const QString &op)
{
    // Task 7 and message 5 are repeated in pathOf(), where the answers are set up. Change an id in
    // one place only and the call goes to a path that has no answer prepared.
    if (op == u"to-plan")
        return wordsOf(await(ApiClient::taskToPlan(testFlight(u"task.to-plan"_s), 7, kActor, samplePlan())));
    if (op == u"edit")
        return wordsOf(
            await(ApiClient::editTask(testFlight(u"task.edit"_s), 7, kActor, TaskEdit{.title = u"T"_s})));
    if (op == u"chat-file")
        return wordsOf(
            await(ApiClient::taskChatFile(testFlight(u"task.chat-file"_s), 7, kActor, u"a.pdf"_s, "%PDF")));
    if (op == u"message-edit")
        return wordsOf(
            await(ApiClient::editTaskChatMessage(testFlight(u"task.chat-edit"_s), 7, 5, kActor, u"новый"_s)));
    if (op == u"create")
        return wordsOf(
            await(ApiClient::createSupplyTask(testFlight(u"task.create"_s), kActor, sampleNewTask())));
    // The last branch takes whatever op is left, so a misspelled op in a data row ends up here as
    // an attach call and not as an error.
    return wordsOf(await(
        ApiClient::attachFile(testFlight(u"task.attach"_s), kActor, "PNG", u"a.png"_s, 31, u"yg-31"_s)));
}

QString pathOf(const QString &op)
{
    // Built once and shared by all rows. An op that is not in the table gives an empty path, so a
    // new worded operation needs an entry here as well as a branch in runWorded().
    static const QHash<QString, QString> paths{
        {u"to-plan"_s, u"/desk/task/7/to-plan"_s},     {u"edit"_s, u"/desk/task/7/edit"_s},
        {u"chat-file"_s, u"/desk/task/7/chat-file"_s}, {u"message-edit"_s, u"/desk/task/7/chat/5/edit"_s},
        {u"create"_s, u"/supply/create-task"_s},       {u"attach"_s, u"/supply/attach-file"_s},
    };
    return paths.value(op);
}

} // namespace

class TestTaskApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row, not just once per test function. Without it lastRequest() could
    // return the request of an earlier row on the same path, and chatFileUrlMakesNoRequest() would
    // find the requests of the tests before it.
    void init() { env.server.clearRequests(); }
    void fetchTaskReadsDetail();
    void fetchTaskGivesNothing_data();
    void fetchTaskGivesNothing();
    void bentAnswers_data();
    void bentAnswers();
    void fetchTaskMissingOnlyWhenSaid_data();
    void fetchTaskMissingOnlyWhenSaid();
    void postBodies_data();
    void postBodies();
    void simpleActions_data();
    void simpleActions();
    void cancelCodes_data();
    void cancelCodes();
    void cancelCheck_data();
    void cancelCheck();
    void wordedErrors_data();
    void wordedErrors();
    void editDetails_data();
    void editDetails();
    void createTaskResult();
    void chatFileUrlMakesNoRequest();

private:
    TestEnv env{400ms};
};

void TestTaskApi::fetchTaskReadsDetail()
{
    env.server.on("GET", u"/desk/task/42"_s,
                  okAnswer({{u"task"_s, QJsonObject{{u"id"_s, 42}, {u"status"_s, u"in_work"_s}}},
                            {u"chat"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"text"_s, u"Привет"_s}}}}}));
    const auto detail = await(ApiClient::fetchTask(42));
    QVERIFY(detail);
    QCOMPARE(detail->task.id, 42);
    // The label is a text for people derived from the status code: "in_work" is shown as "В
    // работе".
    QCOMPARE(detail->task.statusLabel(), u"В работе"_s);
    QCOMPARE(detail->chat.size(), 1);
    const auto request = env.server.lastRequest(u"/desk/task/42"_s);
    QCOMPARE(request->method, QByteArray("GET"));
    // The task id travels in the path alone; the read sends no query.
    QVERIFY(request->query.isEmpty());
}

void TestTaskApi::fetchTaskGivesNothing_data()
{
    QTest::addColumn<Answer>("answer");
    // Holds a Failure as a number so that -1 can mean "no failure mode, use the answer column".
    // The other data tests with both columns follow the same convention.
    QTest::addColumn<int>("failure");
    // A read needs a good status as well as ok true. The short actions in simpleActions() differ:
    // there the same answer with status 500 counts as done.
    QTest::newRow("status 500 with ok true") << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << -1;
    QTest::newRow("ok false") << refusal(u"bad_id"_s) << -1;
    QTest::newRow("ok missing") << Answer::json(QJsonObject{{u"task"_s, QJsonObject{}}}) << -1;
    // Only the JSON value true accepts an answer; the text "true" does not, and neither does a
    // missing flag.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << -1;
    // One chat element that is not an object fails the whole task, so a conversation is not shown
    // with a message silently left out.
    QTest::newRow("unreadable chat") << okAnswer({{u"chat"_s, QJsonArray{1}}}) << -1;
    for (const Failure failure : {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
        QTest::newRow(failureName(failure)) << Answer() << int(failure);
}

void TestTaskApi::fetchTaskGivesNothing()
{
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    // Kept outside the branch so that the failing server still exists while the request below
    // runs; an object made inside the if would be gone before the call.
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "GET", u"/desk/task/8"_s, Failure(failure));
    else
        env.server.on("GET", u"/desk/task/8"_s, answer);
    QVERIFY(!await(ApiClient::fetchTask(8)));
}

// Every reader of a list in the answers about a task, led by its name, each giving the size of the list it
// read.
void TestTaskApi::bentAnswers_data()
{
    QTest::addColumn<QString>("reader");
    addBentAnswerColumns();
    // The call names the reader, the key that holds its list and one element for that list. The
    // reader's name comes back in bentAnswers() to choose the call, so a name added here needs a
    // branch there.
    addBentAnswerRows("task", u"task"_s, u"chat"_s, QJsonObject{{u"id"_s, 1}, {u"text"_s, u"Привет"_s}});
    const QJsonObject doc{{u"id"_s, 3}, {u"kind"_s, u"upd"_s}};
    addBentAnswerRows("docs", u"docs"_s, u"docs"_s, doc);
    addBentAnswerRows("docs full", u"docs full"_s, u"docs"_s, doc);
}

void TestTaskApi::bentAnswers()
{
    QFETCH(QString, reader);
    QFETCH(Answer, answer);
    QFETCH(bool, fails);
    QFETCH(bool, answered);
    // Reduces each kind of detail to the size of its list, so that three calls with different
    // result types fit one variable and share the checks below.
    const auto count = [](const auto &list) { return list.size(); };
    Api::Result<qsizetype> read;
    if (reader == u"task") {
        env.server.on("GET", u"/desk/task/8"_s, answer);
        read =
            await(ApiClient::fetchTask(8)).map([&](const TaskDetail &detail) { return count(detail.chat); });
    } else if (reader == u"docs") {
        env.server.on("GET", u"/supply/task/8/docs"_s, answer);
        read = await(ApiClient::taskDocs(8)).map([&](const DocsState &state) { return count(state.docs); });
    } else {
        // Setting the flag is a POST, but its answer carries the state of the documents as well,
        // so it has to pass the same list checks as the plain read.
        env.server.on("POST", u"/supply/task/8/docs-full"_s, answer);
        read = await(ApiClient::setDocsFull(testFlight(u"task.docs-full"_s), 8, true, kActor))
                   .map([&](const DocsState &state) { return count(state.docs); });
    }
    QCOMPARE(!read, fails);
    if (fails) {
        // A malformed answer must not be taken for "no such task", because a caller could then
        // drop a task that still exists.
        QVERIFY(!ApiClient::taskMissing(read.error()));
        QVERIFY(!read.error().words.isEmpty());
        // answered() keeps apart a server that sent something unusable and one that sent nothing;
        // the row says which of the two applies.
        QCOMPARE(read.error().answered(), answered);
    } else {
        // The bent answers that are accepted all read as an empty list, and no elements are made
        // up.
        QCOMPARE(*read, 0);
    }
}

// Only an answer that says the task is not there reads so; any other failure is a failed read.
void TestTaskApi::fetchTaskMissingOnlyWhenSaid_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("missing");
    // The code bad_id decides, not the status: it means a missing task with 404 and, in the next
    // row, with 200 too.
    QTest::newRow("no such task") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_id"_s}},
                                                  404)
                                  << true;
    QTest::newRow("no such task, status 200") << refusal(u"bad_id"_s) << true;
    QTest::newRow("not allowed") << Answer::json(
                                        QJsonObject{{u"ok"_s, false}, {u"error"_s, u"unauthorized"_s}}, 401)
                                 << false;
    // A 404 page without a JSON answer may come from something between the program and the server,
    // so the status alone says nothing about the task.
    QTest::newRow("error page 404") << Answer::raw("<html>404</html>", "text/html", 404) << false;
    QTest::newRow("500 without body") << Answer::raw({}, "text/plain", 500) << false;
}

void TestTaskApi::fetchTaskMissingOnlyWhenSaid()
{
    QFETCH(Answer, answer);
    QFETCH(bool, missing);
    env.server.on("GET", u"/desk/task/8"_s, answer);
    const Api::Result<TaskDetail> read = await(ApiClient::fetchTask(8));
    QVERIFY(!read);
    QCOMPARE(ApiClient::taskMissing(read.error()), missing);
}

// The exact bytes every action sends: keys in order, optional keys left out, numbers and flags as JSON
// values.
void TestTaskApi::postBodies_data()
{
    // The op picks the call in postBodies(), the path says where the request must arrive, and the
    // body is what must be found there.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("take") << u"take"_s << u"/desk/task/7/take"_s
                          << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local"})");
    QTest::newRow("delete") << u"delete"_s << u"/desk/task/7/delete"_s
                            << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local"})");
    // A reply that quotes nothing still sends replyTo, as the text "0" and not as a number or a
    // left-out key. The quotation marks in the message must be escaped by the JSON writer.
    QTest::newRow("chat reply without a quote")
        << u"chat"_s << u"/desk/task/7/chat"_s
        << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local","text":"Счёт \"МС\"","replyTo":"0"})");
    QTest::newRow("chat reply quoting 5")
        << u"chat-reply"_s << u"/desk/task/7/chat"_s
        << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local","text":"да","replyTo":"5"})");
    QTest::newRow("delete message") << u"delete-message"_s << u"/desk/task/7/chat/5/delete"_s
                                    << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local"})");
    QTest::newRow("cancel") << u"cancel"_s << u"/desk/task/7/cancel"_s
                            << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local","reason":"Не нужно"})");
    QTest::newRow("uncancel") << u"uncancel"_s << u"/desk/task/7/uncancel"_s
                              << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local"})");
    // The flags go as JSON true and false while both sums stay texts, and withoutFile is sent
    // along with the rest. The order of the keys belongs to the request, not to the order in which
    // samplePlan() sets its fields.
    QTest::newRow("to-plan")
        << u"to-plan"_s << u"/desk/task/7/to-plan"_s
        << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local","supplier":"ООО «Металлснаб»",)"
                      R"("payer":"ООО «КВИЛМО»","deliveryDate":"2026-12-20",)"
                      R"("summaScheta":"12 500,50","summaKOplate":"12500.5",)"
                      R"("otk":"Требует ОТК","withoutFile":true,"nomerScheta":"МС-1",)"
                      R"("isBalance":false,"fromBalance":true,"potKey":"pot-7","currency":"RUB"})");
    // An edit that changes nothing is still sent and accepted; its body names only the actor, so
    // the server can see that no field was touched.
    QTest::newRow("edit with no change")
        << u"edit-none"_s << u"/desk/task/7/edit"_s << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local"})");
    // A deadline of 0 is sent because it was set. The fields must therefore tell "not set" from 0:
    // a check for a nonzero value would lose this change.
    QTest::newRow("edit of two changes") << u"edit-two"_s << u"/desk/task/7/edit"_s
                                         << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local","deadline":0,)"
                                                       R"("deliveryPercent":100})");
    QTest::newRow("edit of every change")
        << u"edit-all"_s << u"/desk/task/7/edit"_s
        << QByteArray(
               R"({"actorEmail":"buyer+1@quilmo.local","prioritet":"Срочно","deadline":1800000000000,)"
               R"("taskText":"Текст","otk":"Не требует ОТК",)"
               R"("proekty":[{"proekt":"24-101","percent":60},{"proekt":"24-115","percent":40}],)"
               R"("deliveryDate":"2026-12-20","paidTotal":"100","supplier":"S","nomerScheta":"N",)"
               R"("summaScheta":"200","summaKOplate":"150","currency":"USD","title":"T","zakazchik":"Z",)"
               R"("authorEmail":"a@q","assigneeEmail":"b@q","payer":"P","deliveryPercent":30})");
    // An empty caption is sent as "text":"", unlike the optional keys of an edit, which are left
    // out. The four bytes %PDF become JVBERg==, padding included.
    QTest::newRow("chat file without a caption")
        << u"chat-file"_s << u"/desk/task/7/chat-file"_s
        << QByteArray(
               R"({"actorEmail":"buyer+1@quilmo.local","fileName":"a.pdf","text":"","base64":"JVBERg=="})");
    // The bytes FF EF become "/+8=", which uses both special characters of the standard Base64
    // alphabet. The URL variant would give "_-8=" and fail this row.
    QTest::newRow("chat file with a caption")
        << u"chat-file-caption"_s << u"/desk/task/7/chat-file"_s
        << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local","fileName":"счёт.pdf","text":"Счёт к оплате",)"
                      R"("base64":"/+8="})");
    QTest::newRow("message edit") << u"message-edit"_s << u"/desk/task/7/chat/5/edit"_s
                                  << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local","text":"новый"})");
    // The single proekt and the list of shares are both sent, the deadline goes as text, and payer
    // is present though sampleNewTask() does not set it.
    QTest::newRow("create task")
        << u"create"_s << u"/supply/create-task"_s
        << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local","title":"Лист","zakazchik":"Производство",)"
                      R"("payer":"","proekt":"24-101",)"
                      R"("proekty":[{"proekt":"24-101","percent":50},{"proekt":"24-115","percent":50}],)"
                      R"("prioritet":"Срочно","deadline":"1800000000000","assigneeId":"2",)"
                      R"("assigneeName":"Олег Петров","taskText":"Лист 10 мм"})");
    // The saved id goes as the text "31" although the call takes the number 31. The three bytes of
    // "PNG" fill one Base64 group, so UE5H needs no padding.
    QTest::newRow("attach file") << u"attach"_s << u"/supply/attach-file"_s
                                 << QByteArray(R"({"actorEmail":"buyer+1@quilmo.local","savedId":"31",)"
                                               R"("yougileId":"yg-31","fileName":"a.png","base64":"UE5H"})");
}

void TestTaskApi::postBodies()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    env.server.on("POST", path, okAnswer());

    // Ops that runWorded() does not know, or that need other arguments than its own, are called
    // here. The rest fall through to runWorded(), where an empty text means the operation was
    // done; its op names must match those in the rows.
    if (op == u"take")
        QVERIFY(await(ApiClient::taskTake(testFlight(u"task.take"_s), 7, kActor)));
    else if (op == u"delete")
        QVERIFY(await(ApiClient::deleteTask(testFlight(u"task.delete"_s), 7, kActor)));
    else if (op == u"chat")
        QVERIFY(await(ApiClient::taskChatReply(testFlight(u"task.chat"_s), 7, kActor, u"Счёт \"МС\""_s, 0)));
    else if (op == u"chat-reply")
        QVERIFY(await(ApiClient::taskChatReply(testFlight(u"task.chat"_s), 7, kActor, u"да"_s, 5)));
    else if (op == u"delete-message")
        QVERIFY(await(ApiClient::deleteTaskMessage(testFlight(u"task.chat-delete"_s), 7, 5, kActor)));
    else if (op == u"cancel")
        QVERIFY(await(ApiClient::cancelTask(testFlight(u"task.cancel"_s), 7, kActor, u"Не нужно"_s, quoted)));
    else if (op == u"uncancel")
        QVERIFY(await(ApiClient::uncancelTask(testFlight(u"task.uncancel"_s), 7, kActor, quoted)));
    else if (op == u"edit-none")
        QVERIFY(await(ApiClient::editTask(testFlight(u"task.edit"_s), 7, kActor, {})));
    else if (op == u"edit-two")
        QVERIFY(await(ApiClient::editTask(testFlight(u"task.edit"_s), 7, kActor,
                                          TaskEdit{.deadline = 0, .deliveryPercent = 100})));
    else if (op == u"edit-all")
        QVERIFY(await(ApiClient::editTask(testFlight(u"task.edit"_s), 7, kActor, everyChange())));
    else if (op == u"chat-file-caption")
        QVERIFY(await(ApiClient::taskChatFile(testFlight(u"task.chat-file"_s), 7, kActor, u"счёт.pdf"_s,
                                              "\xff\xef", u"Счёт к оплате"_s)));
    else
        QCOMPARE(runWorded(op), QString());

    const auto request = env.server.lastRequest(path);
    // Checked before the request is read, so a call that went to another path fails here with a
    // clear message.
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("POST"));
    // Compared as a whole, so even a charset added after the type would fail the row.
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    QVERIFY(request->query.isEmpty());
    // Bytes are compared, not parsed JSON: a reordered key, an added space or a number turned into
    // text fails, even where a JSON parser would see the same object or accept the value.
    QCOMPARE(request->body, body);
}

void TestTaskApi::simpleActions_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("result");
    // These four actions share their rules for success and failure, so each gets the same set of
    // rows.
    for (const QString &op : {u"take"_s, u"delete"_s, u"chat"_s, u"delete-message"_s}) {
        // Owns the characters that addRow() formats through %s. Calling toUtf8().constData() into
        // a pointer kept for the loop would leave it dangling.
        const QByteArray name = op.toUtf8();
        QTest::addRow("%s: ok", name.constData()) << op << okAnswer() << -1 << true;
        // For an action the flag in the body outweighs the status: with ok true the server has
        // done it, and reporting a failure would invite a second try.
        QTest::addRow("%s: ok with status 500", name.constData())
            << op << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << -1 << true;
        QTest::addRow("%s: refused", name.constData()) << op << refusal(u"no_permission"_s) << -1 << false;
        // The number 1 is not true, so the action counts as not done.
        QTest::addRow("%s: ok is 1", name.constData())
            << op << Answer::json(QJsonObject{{u"ok"_s, 1}}) << -1 << false;
        for (const Failure failure :
             {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
            QTest::addRow("%s: %s", name.constData(), failureName(failure))
                << op << Answer() << int(failure) << false;
    }
}

void TestTaskApi::simpleActions()
{
    QFETCH(QString, op);
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(bool, result);
    // Task 3 and message 4 must match the ids in the calls below, otherwise the prepared answer
    // waits on a path nobody asks for.
    static const QHash<QString, QString> paths{{u"take"_s, u"/desk/task/3/take"_s},
                                               {u"delete"_s, u"/desk/task/3/delete"_s},
                                               {u"chat"_s, u"/desk/task/3/chat"_s},
                                               {u"delete-message"_s, u"/desk/task/3/chat/4/delete"_s}};
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "POST", paths.value(op), Failure(failure));
    else
        env.server.on("POST", paths.value(op), answer);

    // The last branch stands for delete-message. Only success or failure is compared here; the
    // codes and words of refusals are covered by the cancel and worded tests.
    Api::Result<> done;
    if (op == u"take")
        done = await(ApiClient::taskTake(testFlight(u"task.take"_s), 3, kActor));
    else if (op == u"delete")
        done = await(ApiClient::deleteTask(testFlight(u"task.delete"_s), 3, kActor));
    else if (op == u"chat")
        done = await(ApiClient::taskChatReply(testFlight(u"task.chat"_s), 3, kActor, u"x"_s, 0));
    else
        done = await(ApiClient::deleteTaskMessage(testFlight(u"task.chat-delete"_s), 3, 4, kActor));
    QCOMPARE(done.has_value(), result);
}

void TestTaskApi::cancelCodes_data()
{
    QTest::addColumn<bool>("uncancel");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("code");
    // Cancelling and taking a cancel back must treat answers alike, so both run through the same
    // rows.
    for (const bool uncancel : {false, true}) {
        const char *name = uncancel ? "uncancel" : "cancel";
        QTest::addRow("%s: ok", name) << uncancel << okAnswer() << -1 << QString();
        QTest::addRow("%s: server code", name)
            << uncancel << refusal(u"has_payments"_s) << -1 << u"has_payments"_s;
        // A refusal without a code gets the code "error", and the next row asks the same of an
        // empty one. An empty code would otherwise be mistaken for success by the comparison in
        // cancelCodes().
        QTest::addRow("%s: ok false without a code", name)
            << uncancel << Answer::json(QJsonObject{{u"ok"_s, false}}) << -1 << u"error"_s;
        QTest::addRow("%s: empty code", name) << uncancel << refusal(u""_s) << -1 << u"error"_s;
        // With no readable answer there is no code at all, so these rows expect an empty one, just
        // as the ok row does. The branch on failure in cancelCodes() tells the two apart.
        for (const Failure failure :
             {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
            QTest::addRow("%s: %s", name, failureName(failure))
                << uncancel << Answer() << int(failure) << QString();
    }
}

void TestTaskApi::cancelCodes()
{
    QFETCH(bool, uncancel);
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(QString, code);
    const QString path = uncancel ? u"/desk/task/3/uncancel"_s : u"/desk/task/3/cancel"_s;
    // Declared before the branch so that the failure mode lasts until the call below has ended.
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "POST", path, Failure(failure));
    else
        env.server.on("POST", path, answer);
    const Api::Result<> result =
        uncancel
            ? await(ApiClient::uncancelTask(testFlight(u"task.uncancel"_s), 3, kActor, quoted))
            : await(ApiClient::cancelTask(testFlight(u"task.cancel"_s), 3, kActor, u"Причина"_s, quoted));
    // An empty code fits success as well as a lost exchange, so this line alone does not prove
    // that the cancel went through; the branches below settle it.
    QCOMPARE(result ? QString() : result.error().code, code);
    if (failure >= 0) {
        // Nothing readable came back: no code, and the words of what came.
        QVERIFY(!result);
        // refused() is kept for a server that answered and said no. A caller may then tell "not
        // allowed" from "not known whether it was done".
        QVERIFY(!result.error().refused());
        QCOMPARE(result.error().words, failureWords(Failure(failure)));
    } else {
        QCOMPARE(result.has_value(), code.isEmpty());
        // The words come from the function passed in, applied to the code: has_payments must
        // arrive as «has_payments», and a missing code as «error».
        QCOMPARE(wordsOf(result), code.isEmpty() ? QString() : quoted(code));
    }
}

void TestTaskApi::cancelCheck_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("result");
    // An empty block text means nothing stands in the way, the same as no block key in the next
    // row.
    QTest::newRow("may cancel") << okAnswer({{u"block"_s, u""_s}}) << -1 << QString();
    QTest::newRow("may cancel, no block key") << okAnswer() << -1 << QString();
    // The server accepts the question but names a reason against cancelling. The call turns that
    // into an error whose code is the reason itself, so ok true alone does not allow a cancel.
    QTest::newRow("blocked with a reason")
        << okAnswer({{u"block"_s, u"Есть оплаты."_s}}) << -1 << u"Есть оплаты."_s;
    QTest::newRow("check refused") << refusal(u"no_permission"_s) << -1 << u"no_permission"_s;
    // An empty object has no ok flag, so the check counts as refused, with "error" for the absent
    // code.
    QTest::newRow("check refused without a code") << Answer::json(QJsonObject{}) << -1 << u"error"_s;
    for (const Failure failure : {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
        QTest::newRow(failureName(failure)) << Answer() << int(failure) << QString();
}

void TestTaskApi::cancelCheck()
{
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(QString, result);
    const auto path = u"/desk/task/3/cancel-check"_s;
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "GET", path, Failure(failure));
    else
        env.server.on("GET", path, answer);
    // A good result means the task may be cancelled; a blocked task, a refusal and a lost exchange
    // all come back as errors.
    const Api::Result<> check = await(ApiClient::cancelTaskCheck(3, kActor, quoted));
    QCOMPARE(check ? QString() : check.error().code, result);
    if (failure >= 0) {
        QVERIFY(!check);
        // A check that could not be made is not a refusal, and it must not pass for permission
        // either, as the line before makes sure.
        QVERIFY(!check.error().refused());
        QCOMPARE(check.error().words, failureWords(Failure(failure)));
    } else {
        QCOMPARE(check.has_value(), result.isEmpty());
        // The reason runs through the caller's function like any code: "Есть оплаты." arrives as
        // "«Есть оплаты.»".
        QCOMPARE(wordsOf(check), result.isEmpty() ? QString() : quoted(result));
    }
    // The actor goes in the query because this is a GET, and its plus sign must survive the
    // encoding. Looked at only where an answer was prepared, as a failure mode need not leave a
    // request to read.
    if (failure < 0)
        QCOMPARE(env.server.lastRequest(path)->queryValue(u"actor"_s), kActor);
}

// Every code of every worded operation's table, a code it does not know, and each way of failing.
void TestTaskApi::wordedErrors_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");

    struct Table
    {
        QString op;
        // A list and not a hash, so that the rows keep this order and first() below picks a known
        // entry. It must not be empty for any operation, since first() needs an element.
        QList<std::pair<QString, QString>> codes;
        // The words for a code that is not in the list and for a refusal without a code.
        QString other;
        QString failure; // no answer object; kNoConnection: failureWords() by what came
    };
    // Shared by edit and create, which must word this refusal identically.
    const QString clientNoAccess =
        u"Клиента сервиса проектом может указать только тот, у кого есть доступ к Сервисному отделу."_s;
    // The same code can be worded differently for each operation: no_permission reads "Нет прав на
    // это действие." for to-plan and "Нет права на правку задачи." for edit. One common table of
    // codes would therefore not pass.
    const QList<Table> tables{
        {u"to-plan"_s,
         {{u"no_supplier"_s, u"Выберите поставщика."_s},
          {u"no_payer"_s, u"Выберите плательщика."_s},
          {u"no_delivery_date"_s, u"Укажите дату предполагаемой доставки."_s},
          {u"delivery_date_past"_s, u"Дата доставки не может быть в прошлом."_s},
          {u"no_nomer_scheta"_s, u"Введите номер счёта."_s},
          {u"bad_sum"_s, u"Введите суммы счёта и к оплате."_s},
          {u"no_permission"_s, u"Нет прав на это действие."_s},
          {u"no_pot"_s, u"Выберите баланс поставщика, с которого списать."_s},
          {u"unknown_pot"_s, u"У этого поставщика нет пополненного баланса."_s},
          {u"not_author_or_assignee"_s,
           u"Отправить в план оплат может только автор задачи или её исполнитель."_s}},
         u"Не удалось отправить в план оплат."_s,
         kNoConnection},
        {u"edit"_s,
         {{u"no_permission"_s, u"Нет права на правку задачи."_s},
          {u"bad_id"_s, u"Задача не найдена."_s},
          {u"bad_delivery_date"_s, u"Дата доставки введена неверно."_s},
          {u"bad_sum"_s, u"Сумма «оплачено всего» не может быть меньше нуля."_s},
          {u"no_proekt"_s, u"Укажите хотя бы один проект."_s},
          {u"proekt_duplicate"_s, u"Один и тот же проект указан дважды."_s},
          {u"proekt_percent"_s, u"Доли проектов в сумме должны давать ровно 100 %."_s},
          {u"client_no_access"_s, clientNoAccess},
          {u"bad_deadline"_s, u"Дедлайн указан неверно."_s},
          {u"no_text"_s, u"Текст задачи не может быть пустым."_s},
          {u"no_prioritet"_s, u"Выберите приоритет."_s},
          {u"task_cancelled"_s, u"Задача отменена — сначала снимите отмену."_s}},
         u"Не удалось сохранить правку."_s,
         kNoConnection},
        {u"chat-file"_s,
         {{u"too_large"_s, u"Файл слишком большой (максимум 25 МБ)."_s},
          {u"no_permission"_s, u"Нет прав на это действие."_s},
          {u"empty_file"_s, u"Файл пустой."_s},
          {u"missing_fields"_s, u"Не удалось прочитать файл."_s}},
         u"Не удалось загрузить файл."_s,
         kNoConnection},
        {u"message-edit"_s,
         {{u"not_mine"_s, u"Править можно только свои сообщения."_s},
          {u"not_found"_s, u"Сообщение уже удалено."_s},
          {u"empty"_s, u"Пустое сообщение сохранить нельзя."_s}},
         u"Не удалось сохранить правку."_s,
         kNoConnection},
        {u"create"_s,
         {{u"no_permission"_s, u"Нет прав на создание задачи."_s},
          {u"client_no_access"_s, clientNoAccess},
          {u"bad_zakazchik"_s, u"Неизвестный заказчик. Обновите список и попробуйте снова."_s},
          {u"bad_prioritet"_s, u"Неизвестный приоритет."_s},
          {u"yougile_failed"_s, u"Не удалось создать задачу. Обратитесь к администратору."_s},
          {u"db_failed"_s, u"Не удалось сохранить задачу. Обратитесь к администратору."_s}},
         u"Не удалось создать задачу. Обратитесь к администратору."_s,
         u"Нет связи с сервером. Проверьте интернет."_s},
        {u"attach"_s,
         {{u"no_permission"_s, u"Нет прав на прикрепление файла."_s},
          {u"disk_write_failed"_s, u"Не удалось сохранить файл на сервере."_s},
          {u"bad_base64"_s, u"Файл повреждён или пустой."_s},
          {u"empty_file"_s, u"Файл повреждён или пустой."_s}},
         u"Не удалось прикрепить файл."_s,
         u"Файл слишком большой или нет связи."_s},
    };

    for (const Table &table : tables) {
        // Keeps the name alive for the addRow() calls of this round, which take a plain character
        // pointer.
        const QByteArray op = table.op.toUtf8();
        QTest::addRow("%s: ok", op.constData()) << table.op << okAnswer() << -1 << QString();
        // Each code gets a row of its own, so a failing one is named in the report and does not
        // hide the others.
        for (const auto &[code, message] : table.codes)
            QTest::addRow("%s: %s", op.constData(), qPrintable(code))
                << table.op << refusal(code) << -1 << message;
        const auto &[firstCode, firstMessage] = table.codes.first();
        // A status of 403 with a JSON answer is still worded by its code; the status must not turn
        // it into a lost connection.
        QTest::addRow("%s: refused with status 403", op.constData())
            << table.op << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, firstCode}}, 403) << -1
            << firstMessage;
        // The code "what" is in none of the tables, so the general words of the operation have to
        // appear, not the raw code.
        QTest::addRow("%s: unknown code", op.constData())
            << table.op << refusal(u"what"_s) << -1 << table.other;
        // An object with neither ok nor error is an answer, so it gets the general words of a
        // refusal and not those of a lost connection.
        QTest::addRow("%s: no code", op.constData())
            << table.op << Answer::json(QJsonObject{}) << -1 << table.other;
        // Create and attach have one text for all four modes. The other operations use
        // kNoConnection as a marker, and failureWords() then picks the text by whether anything
        // came back.
        for (const Failure failure :
             {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
            QTest::addRow("%s: %s", op.constData(), failureName(failure))
                << table.op << Answer() << int(failure)
                << (table.failure == kNoConnection ? failureWords(failure) : table.failure);
    }
    // Here the words are built from the answer: the names in fields are joined with a comma and a
    // space, in the order sent. For chat-file the same code has a constant text instead.
    QTest::newRow("create: missing fields")
        << u"create"_s
        << Answer::json(QJsonObject{{u"ok"_s, false},
                                    {u"error"_s, u"missing_fields"_s},
                                    {u"fields"_s, QJsonArray{u"title"_s, u"deadline"_s}}})
        << -1 << u"Заполните поля: title, deadline"_s;
    // Without a list of fields only the opening words remain, including the space after the colon.
    QTest::newRow("create: missing fields, none named")
        << u"create"_s << refusal(u"missing_fields"_s) << -1 << u"Заполните поля: "_s;
}

void TestTaskApi::wordedErrors()
{
    QFETCH(QString, op);
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(QString, message);
    std::optional<FailingServer> failing;
    // The path comes from pathOf() and the call from runWorded(), both chosen by the same op.
    if (failure >= 0)
        failing.emplace(env.server, "POST", pathOf(op), Failure(failure));
    else
        env.server.on("POST", pathOf(op), answer);
    // One comparison covers success too: an empty message means the operation has to be done,
    // since runWorded() gives words only for an error.
    QCOMPARE(runWorded(op), message);
}

void TestTaskApi::editDetails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("error");
    // On success the result is the server's own text about what changed, handed on unaltered.
    QTest::newRow("details given") << okAnswer({{u"details"_s, u"Изменено: title"_s}}) << true
                                   << u"Изменено: title"_s << QString();
    // The edit is done even if the server says nothing about it; the result is then an empty text,
    // not an error.
    QTest::newRow("no details") << okAnswer() << true << QString() << QString();
    // Details sent along with a refusal are not passed on: the caller gets only the words for
    // bad_id.
    QTest::newRow("refused: details dropped")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_id"_s}, {u"details"_s, u"x"_s}})
        << false << QString() << u"Задача не найдена."_s;
}

void TestTaskApi::editDetails()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, details);
    QFETCH(QString, error);
    env.server.on("POST", u"/desk/task/7/edit"_s, answer);
    const Api::Result<QString> result =
        await(ApiClient::editTask(testFlight(u"task.edit"_s), 7, kActor, TaskEdit{.title = u"T"_s}));
    // Success is checked on its own because an empty details text is expected both in a failed row
    // and in the row where none were sent.
    QCOMPARE(result.has_value(), ok);
    // A row whose read fails expects the default here.
    QCOMPARE((result ? *result : QString()), details);
    QCOMPARE(wordsOf(result), error);
}

void TestTaskApi::createTaskResult()
{
    // savedId comes as text and quilmoNum as a number, and both must end up as whole numbers: "31"
    // gives 31 and 1213.0 gives 1213.
    env.server.on("POST", u"/supply/create-task"_s,
                  okAnswer({{u"yougileId"_s, u"yg-1"_s}, {u"savedId"_s, u"31"_s}, {u"quilmoNum"_s, 1213.0}}));
    Api::Result<CreatedTask> result =
        await(ApiClient::createSupplyTask(testFlight(u"task.create"_s), kActor, sampleNewTask()));
    QVERIFY(result);
    QCOMPARE(result->yougileId, u"yg-1"_s);
    QCOMPARE(result->savedId, 31);
    QCOMPARE(result->quilmoNum, 1213);

    // From here on the same path gives a bare ok. The task counts as created, with an empty text
    // and 0 for the ids the server did not name, so a caller must be ready for a savedId of 0.
    env.server.on("POST", u"/supply/create-task"_s, okAnswer());
    result = await(ApiClient::createSupplyTask(testFlight(u"task.create"_s), kActor, sampleNewTask()));
    QVERIFY(result);
    QCOMPARE(result->yougileId, QString());
    QCOMPARE(result->savedId, 0);

    // A refusal that nevertheless carries ids, as when a part of the work was done before saving
    // failed. It must stay an error: the ids do not make it a created task.
    env.server.on(
        "POST", u"/supply/create-task"_s,
        Answer::json(QJsonObject{
            {u"ok"_s, false}, {u"error"_s, u"db_failed"_s}, {u"savedId"_s, 5}, {u"yougileId"_s, u"yg-5"_s}}));
    result = await(ApiClient::createSupplyTask(testFlight(u"task.create"_s), kActor, sampleNewTask()));
    QVERIFY(!result);
    // The server did answer, so this is a refusal with a code and not a lost exchange, after which
    // the outcome would be unknown.
    QVERIFY(result.error().refused());
    QCOMPARE(result.error().code, u"db_failed"_s);
}

void TestTaskApi::chatFileUrlMakesNoRequest()
{
    // The address is put together from the server's base address, task 7 and file 12, so it is
    // available at once, without waiting for an answer.
    QCOMPARE(ApiClient::chatFileUrl(7, 12), env.server.baseUrl() + u"/desk/task/7/chat-file/12"_s);
    // Holds only because init() has emptied the list of requests just before this test.
    QVERIFY(env.server.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestTaskApi)
#include "tst_task_api.moc"

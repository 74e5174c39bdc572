/*
 * Drives the messenger's API calls against a local server and checks both directions: the path and
 * exact body of what goes out, and the value, failure kind and wording that come back. A table row
 * supplies either a ready answer or the number of a Failure, and the test installs one of them on
 * the path before it makes the call. All rows share one environment, so the recorded requests are
 * cleared before each row. Tests that lift the time-out cap put it back through a scope guard.
 */
#include "core/net/api_base.h"
#include "messenger/msgr_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"
#include "support/test_time.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// QTest checks and stores data columns through Qt's meta-type system, so the column types that are
// not Qt's own are declared here; the optional is a type of its own and gets its own line.
Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(Api::FailureKind)
Q_DECLARE_METATYPE(std::optional<Api::FailureKind>)

namespace {

// postBodies_data spells the same address inside its expected JSON, so the two have to change
// together.
const auto kMe = u"buyer@quilmo.local"_s;
// Stands for both a refused connection and a time-out: wordedErrors_data expects this one sentence
// for either.
const auto kNoConnection = u"Нет связи с сервером."_s;
const auto kUnreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;
// Each entry becomes a row in three tables. A new entry needs a look at lostKind as well, whose
// default counts everything but the first two as an answer that does not read.
const QList<Failure> kFailures{Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray};

// An answer came in the last two of the failures, none in the first two.
Api::FailureKind lostKind(Failure failure)
{
    switch (failure) {
    // "Refused" has two meanings here. Failure::Refused is a connection turned away, so no answer
    // exists; FailureKind::Refused is the server answering no.
    case Failure::Refused:
        return Api::FailureKind::NoAnswer;
    case Failure::Silent:
        return Api::FailureKind::TimedOut;
    default:
        return Api::FailureKind::Unreadable;
    }
}

} // namespace

class TestMsgrApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before every data row, so request counts and lastRequest in a test see the
    // requests of that row alone.
    void init() { env.server.clearRequests(); }
    void fetchReadsConversation();
    void fetchFails_data();
    void fetchFails();
    void postBodies_data();
    void postBodies();
    void fileLimit_data();
    void fileLimit();
    void wordedErrors_data();
    void wordedErrors();
    void sentenceResults_data();
    void sentenceResults();

private:
    // The same 400 ms that the scope guards in fileLimit and wordedErrors put back; change them
    // together, or rows that run after a guard get another cap than those before.
    TestEnv env{400ms};
};

void TestMsgrApi::fetchReadsConversation()
{
    // The types are mixed on purpose: fileId arrives as the text "9" and must read as the number
    // 9, while replyLost arrives as the text "true" and must stay false. A number in quotes is
    // accepted, a flag in quotes is not.
    env.server.on("GET", u"/chats/4/messages"_s,
                  Answer::json(QJsonObject{
                      {u"chat"_s, QJsonObject{{u"kind"_s, u"group"_s}, {u"title"_s, u"Цех"_s}}},
                      {u"members"_s, QJsonArray{QJsonObject{{u"email"_s, u"a@x"_s}, {u"name"_s, u"А"_s}}}},
                      {u"messages"_s, QJsonArray{QJsonObject{{u"id"_s, 1},
                                                             {u"authorEmail"_s, u"a@x"_s},
                                                             {u"text"_s, u"<i>план</i>"_s},
                                                             {u"createdAt"_s, 100},
                                                             {u"fileId"_s, u"9"_s},
                                                             {u"fileName"_s, u"план.xlsx"_s},
                                                             {u"fileExt"_s, u"XLSX"_s},
                                                             {u"fileSize"_s, 2048},
                                                             {u"replyTo"_s, 3},
                                                             {u"replyLost"_s, u"true"_s},
                                                             {u"readByAll"_s, true},
                                                             {u"editedAt"_s, 150},
                                                             {u"voiceMs"_s, 1200}}}}}));
    const auto read = await(ApiClient::fetchChatContent(4, u"a+b@x"_s));
    QVERIFY(read);
    const ChatContent *content = &*read;
    // The plus sign matters: form decoding turns an unescaped plus into a space, so the address
    // has to come back from the query unchanged.
    QCOMPARE(env.server.lastRequest(u"/chats/4/messages"_s)->queryValue(u"email"_s), u"a+b@x"_s);
    QCOMPARE(content->kind, u"group"_s);
    QCOMPARE(content->title, u"Цех"_s);
    QCOMPARE(content->members.size(), 1);
    const MsgrMessage &message = content->messages.first();
    // The markup comes through untouched, neither stripped nor escaped, so whoever displays the
    // text has to treat it as plain text.
    QCOMPARE(message.text, u"<i>план</i>"_s);
    QCOMPARE(message.fileId, 9);
    QCOMPARE(message.fileExt, u"XLSX"_s);
    QCOMPARE(message.replyTo, 3);
    QVERIFY(!message.replyLost); // the text "true" is no flag
    QVERIFY(message.readByAll);
    QCOMPARE(message.editedAt, 150);
    QCOMPARE(message.voiceMs, 1200);

    // Without "chat" and "messages": an empty direct conversation, not a failure.
    env.server.on("GET", u"/chats/4/messages"_s, Answer::json(QJsonObject{{u"members"_s, QJsonValue::Null}}));
    const auto emptyRead = await(ApiClient::fetchChatContent(4, kMe));
    QVERIFY(emptyRead);
    const ChatContent *empty = &*emptyRead;
    QCOMPARE(empty->kind, u"direct"_s);
    QCOMPARE(empty->title, QString());
    // members was an explicit null instead of being left out, and that too has to read as an empty
    // list.
    QVERIFY(empty->messages.isEmpty() && empty->members.isEmpty());
    // The chat id comes first and the file id second; 4 and 9 differ, so swapped arguments would
    // show.
    QCOMPARE(ApiClient::msgrFileUrl(4, 9), env.server.baseUrl() + u"/chats/4/file/9"_s);
}

// A row holds either an answer with failure -1, or an empty Answer with the number of a Failure.
// fetchFails looks at the answer only when the number is negative.
void TestMsgrApi::fetchFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<Api::FailureKind>("kind");
    using Kind = Api::FailureKind;
    // The body alone would read as an empty conversation, so here the status decides: a read with
    // status 500 is a failure whatever it carries.
    QTest::newRow("status 500") << Answer::json(QJsonObject{{u"messages"_s, QJsonArray{}}}, 500) << -1
                                << Kind::Refused;
    QTest::newRow("refused with 403")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not_member"_s}}, 403) << -1
        << Kind::Refused;
    QTest::newRow("refused under 200") << refusal(u"not_member"_s) << -1 << Kind::Refused;
    // One element that is no object fails the whole read; it is not skipped, which would leave a
    // gap in the conversation that nobody notices.
    QTest::newRow("a message that is no object")
        << Answer::json(QJsonObject{{u"messages"_s, QJsonArray{QJsonObject{}, u"x"_s}}}) << -1
        << Kind::Unreadable;
    for (const Failure failure : kFailures)
        QTest::newRow(failureName(failure)) << Answer() << int(failure) << lostKind(failure);
}

void TestMsgrApi::fetchFails()
{
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(Api::FailureKind, kind);
    // Declared outside the branch so that the failing server, when a row needs one, lives until
    // the awaited call below is over.
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "GET", u"/chats/4/messages"_s, Failure(failure));
    else
        env.server.on("GET", u"/chats/4/messages"_s, answer);
    const auto read = await(ApiClient::fetchChatContent(4, kMe));
    QVERIFY(!read);
    QCOMPARE(read.error().kind, kind);
    // The words are the same for every row, so a caller that has to tell a refusal from a lost
    // connection must look at the kind.
    QCOMPARE(read.error().words, u"Не удалось загрузить переписку"_s);
}

// Bodies are compared byte for byte, so the order of the members counts as well as their values.
// replyTo appears only in the rows that quote a message: a quoted id of 0 leaves the member out
// instead of sending 0. An empty text, on the other hand, is still sent for a file.
void TestMsgrApi::postBodies_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // The opening brace is left unclosed, and each row adds its own members and the closing brace;
    // "delete" has no members to add and appends the brace alone.
    const QByteArray actor = R"({"actorEmail":"buyer@quilmo.local")";
    QTest::newRow("send") << u"send"_s << u"/chats/4/send"_s << actor + R"(,"text":"да"})";
    QTest::newRow("send quoting 7") << u"send-reply"_s << u"/chats/4/send"_s
                                    << actor + R"(,"text":"да","replyTo":7})";
    // The content is the four bytes "%PDF", which Base64 turns into eight characters with two of
    // padding. The voice row's three bytes "Ogg" become "T2dn" and need none.
    QTest::newRow("file without text") << u"file"_s << u"/chats/4/send-file"_s
                                       << actor + R"(,"fileName":"a.pdf","text":"","base64":"JVBERg=="})";
    QTest::newRow("voice quoting 7")
        << u"voice"_s << u"/chats/4/send-file"_s
        << actor + R"(,"fileName":"v.ogg","text":"слушай","base64":"T2dn","replyTo":7,"voiceMs":3000})";
    QTest::newRow("edit") << u"edit"_s << u"/chats/message/9/edit"_s << actor + R"(,"text":"новый"})";
    QTest::newRow("delete") << u"delete"_s << u"/chats/message/9/delete"_s << actor + "}";
}

void TestMsgrApi::postBodies()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    env.server.on("POST", path, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // The op column only selects the call, whose arguments have to agree with the body in the
    // table. The last branch takes whatever is left, so a new op without a branch of its own would
    // run as a deletion.
    if (op == u"send")
        QVERIFY(await(ApiClient::sendMsgrMessage(testFlight(u"msgr.send"_s), 4, kMe, u"да"_s, 0)));
    else if (op == u"send-reply")
        QVERIFY(await(ApiClient::sendMsgrMessage(testFlight(u"msgr.send"_s), 4, kMe, u"да"_s, 7)));
    else if (op == u"file")
        QVERIFY(
            await(ApiClient::sendMsgrFile(testFlight(u"msgr.send-file"_s), 4, kMe, u"a.pdf"_s, "%PDF", 0)));
    else if (op == u"voice")
        QVERIFY(await(ApiClient::sendMsgrFile(testFlight(u"msgr.send-file"_s), 4, kMe, u"v.ogg"_s, "Ogg", 7,
                                              u"слушай"_s, 3000)));
    else if (op == u"edit")
        QVERIFY(await(ApiClient::editMessengerMessage(testFlight(u"chat.edit"_s), 9, kMe, u"новый"_s)));
    else
        QVERIFY(await(ApiClient::deleteMessengerMessage(testFlight(u"msgr.delete"_s), 9, kMe)));
    // Looked up by the expected path, so a call that went elsewhere leaves nothing here and fails
    // on the next line before the request is dereferenced.
    const auto request = env.server.lastRequest(path);
    QVERIFY(request);
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(request->body, body);
}

// The limit is 25 × 1024 × 1024 = 26,214,400 bytes and is inclusive: a file of exactly that size
// goes out, one byte more does not.
void TestMsgrApi::fileLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sent");
    QTest::newRow("26,214,400 bytes") << qint64(26'214'400) << true;
    QTest::newRow("26,214,401 bytes") << qint64(26'214'401) << false;
}

void TestMsgrApi::fileLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, sent);
    env.server.on("POST", u"/chats/4/send-file"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // Some 35 MB of body take longer than the shortened time-outs of the other cases.
    Api::setTimeoutCap(0ms);
    // A failing QCOMPARE returns from the function at once, so the cap is restored by a guard; a
    // plain call at the end would be skipped and leave later rows without a cap.
    const auto restore = qScopeGuard([] { Api::setTimeoutCap(TestTime::scaled(400ms)); });
    const Api::Result<> result = await(ApiClient::sendMsgrFile(testFlight(u"msgr.send-file"_s), 4, kMe,
                                                               u"big.bin"_s, QByteArray(size, 'x'), 0));
    QCOMPARE(result.has_value(), sent);
    // error() is read only where there is no value, hence the condition on both sides of the
    // comparison.
    QCOMPARE(result ? QString() : result.error().words,
             sent ? QString() : u"Файл больше 25 МБ — сервер его не примет."_s);
    // The file over the limit is turned down before any request is made: the server, ready to
    // answer ok, must have seen none.
    QCOMPARE(env.server.requestsTo(u"/chats/4/send-file"_s).size(), sent ? 1 : 0);
}

// Uploading a file and editing a message share one table, with the edit column choosing between
// them. An empty error means that the row is expected to succeed.
void TestMsgrApi::wordedErrors_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("error");
    // Each operation has its own sentences, and a code without one, such as "other", falls back to
    // the general sentence of that operation.
    const QList<std::tuple<bool, QString, QString>> codes{
        {false, u"too_large"_s, u"Файл больше 25 МБ."_s},
        {false, u"not_member"_s, u"Вы не участник этого чата."_s},
        {false, u"empty_file"_s, u"Файл пустой."_s},
        {false, u""_s, u"Не удалось отправить файл."_s},
        {true, u"not_mine"_s, u"Править можно только свои сообщения."_s},
        {true, u"not_found"_s, u"Сообщение уже удалено."_s},
        {true, u"empty"_s, u"Пустое сообщение сохранить нельзя."_s},
        {true, u"other"_s, u"Не удалось сохранить правку."_s},
    };
    for (const auto &[edit, code, error] : codes)
        QTest::addRow("%s: %s", edit ? "edit" : "file", qPrintable(code))
            << edit << refusal(code) << -1 << error;
    for (const bool edit : {false, true}) {
        // For these calls the ok in the body outweighs the status, so 500 still counts as done.
        // Reading a conversation works the other way round, as the first row of fetchFails_data
        // shows.
        QTest::addRow("%s: ok with status 500", edit ? "edit" : "file")
            << edit << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << -1 << QString();
        for (const Failure failure : kFailures)
            QTest::addRow("%s: %s", edit ? "edit" : "file", failureName(failure))
                << edit << Answer() << int(failure)
                << (lostKind(failure) == Api::FailureKind::Unreadable ? kUnreadable : kNoConnection);
    }
}

void TestMsgrApi::wordedErrors()
{
    QFETCH(bool, edit);
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(QString, error);
    // The ids in the path repeat the arguments of the calls below, message 9 and chat 4; a
    // mismatch would leave the installed answer unused.
    const QString path = edit ? u"/chats/message/9/edit"_s : u"/chats/4/send-file"_s;
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "POST", path, Failure(failure));
    else
        env.server.on("POST", path, answer);
    // Only the failure rows need the shortened time-out; a row with an answer waits for it, so a slow first
    // answer (the sanitised build, a busy machine) reads its words instead of "no connection".
    if (failure < 0)
        Api::setTimeoutCap(0ms);
    // Set for every row; where the cap was not lifted it merely writes the same value again.
    const auto restore = qScopeGuard([] { Api::setTimeoutCap(TestTime::scaled(400ms)); });
    const Api::Result<> result =
        edit ? await(ApiClient::editMessengerMessage(testFlight(u"chat.edit"_s), 9, kMe, u"т"_s))
             : await(ApiClient::sendMsgrFile(testFlight(u"msgr.send-file"_s), 4, kMe, u"a.pdf"_s, "x", 0));
    QCOMPARE(result.has_value(), error.isEmpty());
    QCOMPARE(result ? QString() : result.error().words, error);
}

// Sending and deleting fail in one sentence whatever went wrong; the reason still tells a refusal from a
// lost connection or an answer that does not read, and nothing is sent twice.
void TestMsgrApi::sentenceResults_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<std::optional<Api::FailureKind>>("kind"); // none: done
    for (const bool remove : {false, true}) {
        const char *name = remove ? "delete" : "send";
        QTest::addRow("%s: ok with status 500", name)
            << remove << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << -1
            << std::optional<Api::FailureKind>();
        QTest::addRow("%s: refused", name)
            << remove << refusal(u"no_permission"_s) << -1 << std::optional(Api::FailureKind::Refused);
        // The request arrives and only the answer is lost. The kind is the same as for a refused
        // connection, where nothing arrives, so NoAnswer alone does not tell whether the server
        // has acted.
        QTest::addRow("%s: connection closed before the answer", name)
            << remove << Answer::cutShort({}) << -1 << std::optional(Api::FailureKind::NoAnswer);
        for (const Failure failure : kFailures)
            QTest::addRow("%s: %s", name, failureName(failure))
                << remove << Answer() << int(failure) << std::optional(lostKind(failure));
    }
}

void TestMsgrApi::sentenceResults()
{
    QFETCH(bool, remove);
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(std::optional<Api::FailureKind>, kind);
    const QString path = remove ? u"/chats/message/9/delete"_s : u"/chats/4/send"_s;
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "POST", path, Failure(failure));
    else
        env.server.on("POST", path, answer);
    const Api::Result<> done =
        remove ? await(ApiClient::deleteMessengerMessage(testFlight(u"msgr.delete"_s), 9, kMe))
               : await(ApiClient::sendMsgrMessage(testFlight(u"msgr.send"_s), 4, kMe, u"x"_s, 0));
    // An empty kind stands for success, so the result must hold a value exactly when the column
    // holds none.
    QCOMPARE(done.has_value(), !kind);
    if (kind) {
        QCOMPARE(done.error().kind, *kind);
        QCOMPARE(done.error().words,
                 remove ? u"Не удалось удалить сообщение"_s : u"Сообщение не отправлено"_s);
    }
    // Whatever came back, the message reached the server once (a refused connection reaches nothing).
    QCOMPARE(env.server.requestsTo(path).size(), failure == int(Failure::Refused) ? 0 : 1);
}

// No widgets are used, so an application object without a GUI is enough. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMsgrApi)
#include "tst_msgr_api.moc"

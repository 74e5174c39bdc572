/*
 * Runs the chat calls of ApiClient against a local HTTP server and checks both the request sent
 * and what is made of the answer. A test installs an answer for a method and path, or puts a
 * FailingServer in its place, then awaits the call and looks at the Result and, where the request
 * matters, at the last one recorded for that path. Table-driven tests take their rows from the
 * _data slot of the same name. Where a table has a failure column, -1 means "serve the row's
 * answer" and 0 or more is a Failure to stage instead.
 */
#include "core/net/reply_failure.h"
#include "core/records/chat_list_api.h"
#include "support/failure_modes.h"
#include "support/read_value.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// QTest::addColumn and QFETCH carry values in a QVariant, so both types must be known to the
// meta-type system. The macro has to stand outside any namespace and before the first addColumn
// that names the type.
Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(Api::FailureKind)

namespace {

// The Cyrillic letters and the plus are there to be lost: a plus left bare in a query may be read
// back as a space, and the letters have to be encoded. The same address must appear as plain UTF-8
// in the POST bodies.
const auto kMe = u"Ира+1@plant.ru"_s;
// In wordedErrors this sentence is expected both for a refused connection and for a server that
// stays silent. The search in failedReads has separate words for the time-out.
const auto kNoConnection = u"Нет связи с сервером."_s;

// The first two end with no answer at all; the last two bring an answer that cannot be read as a
// JSON object. The tables below rely on that split when they choose the expected words and kind.
const QList<Failure> kFailures{Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray};

} // namespace

// Qt Test runs the private slots in the order declared and calls a _data slot before the test it
// feeds. All tests share one server, so each installs the routes it needs itself; installing the
// same method and path again makes the later answer count.
class TestChatListApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every data row, not just once per function. It keeps lastRequest
    // from finding a request of an earlier row, and groupAvatarUrl needs it to claim that nothing
    // was sent.
    void init() { env.server.clearRequests(); }
    void fetchChatsReadsRecords();
    void fetchChatsFails_data();
    void fetchChatsFails();
    void searchAndInfo();
    void failedReads_data();
    void failedReads();
    void postBodies_data();
    void postBodies();
    void wordedErrors_data();
    void wordedErrors();
    void avatarVersion_data();
    void avatarVersion();
    void groupAvatarUrl();
    void groupCreatedIsTheNewOne_data();
    void groupCreatedIsTheNewOne();

private:
    // Built with the test object and kept through all slots, so the server outlives each await and
    // each FailingServer that is handed a reference to it inside a test.
    TestEnv env{400ms};
};

// Reads one full answer with values of mixed types, then one with most keys left out. Odd or
// missing values in a record fall back field by field; they do not fail the whole read.
void TestChatListApi::fetchChatsReadsRecords()
{
    env.server.on(
        "GET", u"/chats"_s,
        Answer::json(QJsonObject{
            {u"chats"_s,
             QJsonArray{QJsonObject{{u"id"_s, 7},
                                    {u"title"_s, u"<b>Цех</b>"_s},
                                    {u"updatedAt"_s, 5},
                                    {u"lastText"_s, u"план"_s},
                                    {u"lastAuthor"_s, u"Олег"_s},
                                    {u"lastAt"_s, 6},
                                    {u"unread"_s, u"3"_s},
                                    {u"avatarVer"_s, 2},
                                    {u"peerEmail"_s, QJsonValue::Null}},
                        QJsonObject{{u"id"_s, 8}, {u"kind"_s, u"group"_s}, {u"unread"_s, u"много"_s}}}},
            {u"contacts"_s,
             QJsonArray{QJsonObject{{u"email"_s, u"a@x"_s}, {u"chatId"_s, 4}, {u"unread"_s, u"3"_s}}}},
            {u"totalUnread"_s, 9}}));
    const auto read = await(ApiClient::fetchChats(kMe));
    // QVERIFY leaves the function when it fails, so the dereference on the next line is reached
    // only when there is a value.
    QVERIFY(read);
    const ChatList &list = *read;
    QCOMPARE(env.server.lastRequest(u"/chats"_s)->queryValue(u"email"_s), kMe);
    QCOMPARE(list.groups.size(), 2);
    const ChatSummary &first = list.groups.first();
    // The first record carries no "kind", and a chat without one counts as direct. The second
    // names "group" itself.
    QCOMPARE(first.kind, u"direct"_s);
    // The title comes through with its markup characters untouched: reading neither strips nor
    // escapes them, so whoever shows it has to treat it as plain text.
    QCOMPARE(first.title, u"<b>Цех</b>"_s);
    QCOMPARE(first.updatedAt, 5);
    QCOMPARE(first.lastAuthor, u"Олег"_s);
    // Sent as the text "3" and read as a number. The second record sends a word instead, which
    // gives 0 below and leaves the record in the list.
    QCOMPARE(first.unread, 3);
    QCOMPARE(first.avatarVer, 2);
    // A JSON null reads as an empty string.
    QCOMPARE(first.peerEmail, QString());
    QCOMPARE(list.groups.at(1).kind, u"group"_s);
    QCOMPARE(list.groups.at(1).unread, 0);
    QCOMPARE(list.contacts.size(), 1);
    QCOMPARE(list.contacts.first().chatId, 4);
    QCOMPARE(list.contacts.first().unread, 3);
    // Taken from its own key and not added up from the records, whose counts here come to 3 + 0 +
    // 3 = 6.
    QCOMPARE(list.totalUnread, 9);

    // No "chats": no groups, the contacts kept; an "ok" of true reads like none.
    env.server.on("GET", u"/chats"_s,
                  Answer::json(QJsonObject{
                      {u"ok"_s, true}, {u"contacts"_s, QJsonArray{QJsonObject{{u"email"_s, u"a@x"_s}}}}}));
    const auto partial = await(ApiClient::fetchChats(kMe));
    QVERIFY(partial);
    QVERIFY(partial->groups.isEmpty());
    QCOMPARE(partial->contacts.size(), 1);
}

// Each row must fail the fetch as a whole; a list with the bad part dropped would not do. The test
// looks only at the failure itself, not at its words or kind.
void TestChatListApi::fetchChatsFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    // The status alone fails this one, whatever the body holds. Several POST actions differ:
    // wordedErrors has an ok with status 500 that counts as success.
    QTest::newRow("status 500 with a valid body")
        << Answer::json(QJsonObject{{u"contacts"_s, QJsonArray{QJsonObject{}}}, {u"totalUnread"_s, 2}}, 500)
        << -1;
    // The empty object comes first so that the bare 5 is what breaks the read. A wrong element is
    // not skipped.
    QTest::newRow("a contact that is no object")
        << Answer::json(QJsonObject{{u"contacts"_s, QJsonArray{QJsonObject{}, 5}}}) << -1;
    // Leaving "chats" out is accepted and gives no groups, but a value of the wrong type under
    // that key is an error.
    QTest::newRow("chats not a list") << Answer::json(QJsonObject{{u"chats"_s, u"x"_s}}) << -1;
    QTest::newRow("refused without a code") << Answer::json(QJsonObject{{u"ok"_s, false}}) << -1;
    QTest::newRow("refused with a code") << refusal(u"x"_s) << -1;
    // Answer() only fills the column here, since a failure of 0 or more makes the test ignore it.
    for (const Failure failure : kFailures)
        QTest::newRow(failureName(failure)) << Answer() << int(failure);
}

void TestChatListApi::fetchChatsFails()
{
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    // Declared outside the if so that the staged failure lasts until the function returns. Inside
    // the branch it would be gone before the call is awaited.
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "GET", u"/chats"_s, Failure(failure));
    else
        env.server.on("GET", u"/chats"_s, answer);
    QVERIFY(!await(ApiClient::fetchChats(kMe)));
}

// Checks two reads with their queries: the search, whose answer here has no "ok", and the group
// info, whose answer is built with okAnswer because that read wants the object to say ok.
void TestChatListApi::searchAndInfo()
{
    env.server.on(
        "GET", u"/chats/search"_s,
        Answer::json(QJsonObject{{u"results"_s, QJsonArray{QJsonObject{{u"chatId"_s, 3},
                                                                       {u"messageId"_s, 99},
                                                                       {u"createdAt"_s, 10},
                                                                       {u"chatTitle"_s, u"Цех"_s},
                                                                       {u"authorName"_s, u"Олег"_s},
                                                                       {u"text"_s, u"лист 10 мм"_s}}}}}));
    // The ampersand must be encoded in the query. Sent bare it would end the parameter, and q
    // would come back as "лист " without the rest.
    const auto read = await(ApiClient::searchChats(kMe, u"лист & 10"_s));
    QVERIFY(read);
    const QList<ChatSearchHit> &hits = *read;
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits.first().chatId, 3);
    QCOMPARE(hits.first().chatTitle, u"Цех"_s);
    QCOMPARE(hits.first().text, u"лист 10 мм"_s);
    const auto request = env.server.lastRequest(u"/chats/search"_s);
    QCOMPARE(request->queryValue(u"q"_s), u"лист & 10"_s);
    QCOMPARE(request->queryValue(u"email"_s), kMe);

    env.server.on(
        "GET", u"/chats/3/info"_s,
        okAnswer({{u"id"_s, 3},
                  {u"title"_s, u"Цех"_s},
                  {u"descr"_s, u"о цехе"_s},
                  {u"avatarVer"_s, u"4"_s},
                  {u"creatorEmail"_s, u"a@x"_s},
                  {u"canEdit"_s, u"true"_s},
                  {u"members"_s, QJsonArray{QJsonObject{{u"email"_s, u"a@x"_s}, {u"name"_s, u"А"_s}},
                                            QJsonObject{{u"email"_s, u"b@x"_s}}}}}));
    const auto infoRead = await(ApiClient::fetchGroupInfo(3, kMe));
    QVERIFY(infoRead);
    const GroupInfo &info = *infoRead;
    QCOMPARE(info.title, u"Цех"_s);
    // The version arrives as the text "4" and is still read as a number, whereas canEdit takes no
    // text in place of a flag.
    QCOMPARE(info.avatarVer, 4);
    QVERIFY(!info.canEdit); // the text "true" is no flag
    QCOMPARE(info.members.size(), 2);
    // The second member has no "name"; it stays in the list with an empty one, so the display of
    // members must cope with that.
    QCOMPARE(info.members.at(1).name, QString());
    QCOMPARE(env.server.lastRequest(u"/chats/3/info"_s)->queryValue(u"email"_s), kMe);
}

// The reads and actions that fail in words of their own: a search in the failure's words, the others each in
// the one sentence its screen shows.
void TestChatListApi::failedReads_data()
{
    // Words are compared from searchWords only when op is "search"; for the other operations the
    // test holds the sentence itself. The kind is compared in every row, and it is what tells
    // their failures apart.
    QTest::addColumn<QString>("op");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("searchWords");
    QTest::addColumn<Api::FailureKind>("kind");
    using Kind = Api::FailureKind;
    const QString unreadable = QString::fromUtf8(Api::kUnreadable);
    // Four operations with six rows each, and three single rows after the loop, make 27 rows. The
    // names carry the operation, so a failing row points to its call.
    for (const QString &op : {u"search"_s, u"info"_s, u"direct"_s, u"avatar-delete"_s}) {
        const QByteArray name = op.toUtf8();
        // A status other than 200 fails the search; the others judge the object alone, which does not say ok.
        QTest::addRow("%s: status 500", name.constData())
            << op << Answer::json(QJsonObject{{u"results"_s, QJsonArray{QJsonObject{}}}}, 500) << -1
            << unreadable << (op == u"search" ? Kind::Unreadable : Kind::Refused);
        // The code "not_member" does not reach the user here: the search answers any refusal with
        // its general sentence, and only the kind says that the server refused.
        QTest::addRow("%s: ok false", name.constData())
            << op << refusal(u"not_member"_s) << -1 << u"Не удалось выполнить поиск."_s << Kind::Refused;
        QTest::addRow("%s: connection refused", name.constData())
            << op << Answer() << int(Failure::Refused) << kNoConnection << Kind::NoAnswer;
        QTest::addRow("%s: time-out", name.constData())
            << op << Answer() << int(Failure::Silent) << u"Превышено время ожидания ответа сервера."_s
            << Kind::TimedOut;
        QTest::addRow("%s: html error page", name.constData())
            << op << Answer() << int(Failure::HtmlPage) << unreadable << Kind::Unreadable;
        QTest::addRow("%s: json array", name.constData())
            << op << Answer() << int(Failure::JsonArray) << unreadable << Kind::Unreadable;
    }
    // As with the chat list, one element of the wrong type makes the whole answer unreadable, even
    // after a good one.
    QTest::newRow("search: an element that is no object")
        << u"search"_s << Answer::json(QJsonObject{{u"results"_s, QJsonArray{QJsonObject{}, 1}}}) << -1
        << unreadable << Kind::Unreadable;
    QTest::newRow("info: a member that is no object")
        << u"info"_s << okAnswer({{u"members"_s, QJsonArray{u"a@x"_s}}}) << -1 << QString()
        << Kind::Unreadable;
    // The answer says ok, but without a chat id there is nothing to open, so it fails as
    // unreadable. Compare avatarVersion, where a missing version still leaves a success.
    QTest::newRow("direct: no chat id") << u"direct"_s << okAnswer() << -1 << QString() << Kind::Unreadable;
}

// Looks up the route for op, stages the failure or the answer on it, runs the matching call and
// compares the words and the kind of the error.
void TestChatListApi::failedReads()
{
    QFETCH(QString, op);
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(QString, searchWords);
    QFETCH(Api::FailureKind, kind);
    // The 5 in these paths must match the chat id passed to the calls below; otherwise the request
    // would go to a path on which nothing was staged.
    static const QHash<QString, std::pair<QByteArray, QString>> routes{
        {u"search"_s, {"GET", u"/chats/search"_s}},
        {u"info"_s, {"GET", u"/chats/5/info"_s}},
        {u"direct"_s, {"POST", u"/chats/open-direct"_s}},
        {u"avatar-delete"_s, {"POST", u"/chats/5/avatar/delete"_s}}};
    const auto [method, path] = routes.value(op);
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, method, path, Failure(failure));
    else
        env.server.on(method, path, answer);
    Api::Failure failed;
    // The search is checked and left here because its words differ from row to row. The other
    // three fall through to the common comparison at the end.
    if (op == u"search") {
        const auto read = await(ApiClient::searchChats(kMe, u"x"_s));
        QVERIFY(!read);
        QCOMPARE(read.error().words, searchWords);
        QCOMPARE(read.error().kind, kind);
        return;
    }
    // One fixed sentence per operation, the same for a refusal, a time-out and an unreadable
    // answer.
    QString sentence;
    if (op == u"info") {
        const auto read = await(ApiClient::fetchGroupInfo(5, kMe));
        QVERIFY(!read);
        failed = read.error();
        sentence = u"Не удалось загрузить данные группы"_s;
    } else if (op == u"direct") {
        const auto opened =
            await(ApiClient::openDirectChat(testFlight(u"chat.open-direct"_s), kMe, u"b@x"_s));
        QVERIFY(!opened);
        failed = opened.error();
        sentence = u"Не удалось открыть переписку"_s;
    } else {
        const auto removed = await(ApiClient::deleteGroupAvatar(testFlight(u"chat.avatar-delete"_s), 5, kMe));
        QVERIFY(!removed);
        failed = removed.error();
        sentence = u"Не удалось убрать картинку."_s;
    }
    QCOMPARE(failed.words, sentence);
    QCOMPARE(failed.kind, kind);
}

// The exact bytes of every action: keys in order, optional keys left out.
void TestChatListApi::postBodies_data()
{
    // The path column serves twice: the test installs the answer on it and then looks up the
    // request there, so an action that posts elsewhere fails its row.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // The object is left open on purpose. Each row closes it, either with "}" alone, as for seen,
    // or after adding its further keys.
    const QByteArray actor = R"({"actorEmail":"Ира+1@plant.ru")";
    QTest::newRow("seen") << u"seen"_s << u"/chats/5/seen"_s << actor + "}";
    QTest::newRow("open direct") << u"direct"_s << u"/chats/open-direct"_s << actor + R"(,"email":"b@x"})";
    // The call itself adds the kind "group", since the test does not pass it. An empty description
    // is still written out, while an update leaves out the key of an absent value.
    QTest::newRow("create") << u"create"_s << u"/chats/create"_s
                            << actor + R"(,"kind":"group","title":"Цех","descr":"","members":["a@x","b@x"]})";
    // The test passes the three bytes PNG, which are UE5H in base64, with no padding needed.
    QTest::newRow("avatar") << u"avatar"_s << u"/chats/5/avatar"_s
                            << actor + R"(,"fileName":"a.png","base64":"UE5H"})";
    QTest::newRow("avatar delete") << u"avatar-delete"_s << u"/chats/5/avatar/delete"_s << actor + "}";
    // The spaces around the text must survive: the description is sent as given, not trimmed. No
    // "title" key appears, because std::nullopt means "leave it as it is" and not "make it empty".
    QTest::newRow("update: only the description")
        << u"update-descr"_s << u"/chats/5/update"_s << actor + R"(,"descr":" о цехе "})";
    QTest::newRow("update: only the title")
        << u"update-title"_s << u"/chats/5/update"_s << actor + R"(,"title":"Т"})";
    QTest::newRow("member") << u"member"_s << u"/chats/5/members"_s
                            << actor + R"(,"email":"b@x","action":"remove"})";
    QTest::newRow("delete") << u"delete"_s << u"/chats/5/delete"_s << actor + "}";
}

void TestChatListApi::postBodies()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // One answer serves all the actions. Only direct and create read the chatId; the avatar upload
    // gets no version from it and must succeed all the same.
    env.server.on("POST", path, okAnswer({{u"chatId"_s, 12}}));
    // The result of this call is not looked at. What counts is that the request has been recorded
    // once the await is over.
    if (op == u"seen")
        await(ApiClient::markChatSeen(testFlight(u"chat.seen"_s), 5, kMe));
    else if (op == u"direct")
        QCOMPARE(
            readValue(await(ApiClient::openDirectChat(testFlight(u"chat.open-direct"_s), kMe, u"b@x"_s))),
            12);
    else if (op == u"create")
        QCOMPARE(readValue(await(ApiClient::createChat(testFlight(u"chat.create"_s), kMe, u""_s,
                                                       {u"a@x"_s, u"b@x"_s}, u"Цех"_s))),
                 12);
    else if (op == u"avatar")
        QVERIFY(await(ApiClient::uploadGroupAvatar(testFlight(u"chat.avatar"_s), 5, kMe, u"a.png"_s, "PNG")));
    else if (op == u"avatar-delete")
        QVERIFY(await(ApiClient::deleteGroupAvatar(testFlight(u"chat.avatar-delete"_s), 5, kMe)));
    else if (op == u"update-descr")
        QVERIFY(
            await(ApiClient::updateGroup(testFlight(u"chat.update"_s), 5, kMe, u" о цехе "_s, std::nullopt)));
    else if (op == u"update-title")
        QVERIFY(await(ApiClient::updateGroup(testFlight(u"chat.update"_s), 5, kMe, std::nullopt, u"Т"_s)));
    else if (op == u"member")
        QVERIFY(await(
            ApiClient::changeGroupMember(testFlight(u"chat.members"_s), 5, kMe, u"b@x"_s, u"remove"_s)));
    else
        QVERIFY(await(ApiClient::deleteGroup(testFlight(u"chat.delete"_s), 5, kMe)));
    const auto request = env.server.lastRequest(path);
    // Checked before the arrow is used, because there may be no request for this path.
    QVERIFY(request);
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    // Compared byte for byte, so key order, spacing and unescaped UTF-8 all count. A body made
    // through QJsonObject would have its keys sorted, with "descr" ahead of "kind", and would fail
    // the create row.
    QCOMPARE(request->body, body);
}

// The error column has three readings: empty means the call must succeed, "?" means it must fail
// with some sentence other than the no-connection one, and anything else is the exact sentence
// expected.
void TestChatListApi::wordedErrors_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("error");
    // The same code may be worded differently by operation: "not_group" is one sentence for update
    // and member and another for delete. A code outside an operation's table, an empty one, or one
    // in other case such as "NOT_GROUP" gives that operation's general sentence.
    const QList<std::tuple<QString, QString, QString>> codes{
        {u"create"_s, u"no_title"_s, u"Укажите название группы."_s},
        {u"create"_s, u"no_members"_s, u"Выберите хотя бы одного участника."_s},
        {u"create"_s, u"self_chat"_s, u"Нельзя создать чат с самим собой."_s},
        {u"create"_s, u"other"_s, u"Не удалось создать чат."_s},
        {u"avatar"_s, u"bad_format"_s, u"Подойдёт только картинка: JPG, PNG, WEBP или GIF."_s},
        {u"avatar"_s, u"too_large"_s, u"Файл больше 8 МБ. Возьмите картинку полегче."_s},
        {u"avatar"_s, u"no_permission"_s, u"Нет права менять эту группу."_s},
        {u"avatar"_s, u""_s, u"Не удалось загрузить картинку."_s},
        {u"update"_s, u"no_permission"_s, u"Нет права менять эту группу."_s},
        {u"update"_s, u"empty_title"_s, u"Название не может быть пустым."_s},
        {u"update"_s, u"not_group"_s, u"Это не групповой чат."_s},
        {u"update"_s, u"NOT_GROUP"_s, u"Не удалось сохранить изменения."_s},
        {u"member"_s, u"last_member"_s, u"Нельзя убрать последнего участника группы."_s},
        {u"member"_s, u"not_member"_s, u"Вы не состоите в этой группе."_s},
        {u"member"_s, u"no_permission"_s, u"Нет права менять состав этой группы."_s},
        {u"member"_s, u"not_group"_s, u"Это не групповой чат."_s},
        {u"member"_s, u"x"_s, u"Не удалось изменить состав участников."_s},
        {u"delete"_s, u"no_permission"_s, u"Нет права удалять группы."_s},
        {u"delete"_s, u"not_group"_s, u"Личную переписку удалить нельзя."_s},
        {u"delete"_s, u"no_chat"_s, u"Группа не найдена."_s},
        {u"delete"_s, u"x"_s, u"Не удалось удалить группу."_s},
    };
    for (const auto &[op, code, error] : codes)
        QTest::addRow("%s: %s", qPrintable(op), qPrintable(code)) << op << refusal(code) << -1 << error;
    // The body is read despite the status, so the code in it still picks the sentence. The next
    // row has no JSON to read and ends in the general one.
    QTest::newRow("update: refused with status 403")
        << u"update"_s << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 403)
        << -1 << u"Нет права менять эту группу."_s;
    QTest::newRow("update: a bare 500")
        << u"update"_s << Answer::raw("Internal Server Error", "text/plain", 500) << -1
        << u"Не удалось сохранить изменения."_s;
    for (const QString &op : {u"create"_s, u"avatar"_s, u"update"_s, u"member"_s, u"delete"_s}) {
        // For these actions the object decides: an ok of true is a success even with status 500.
        QTest::addRow("%s: ok with status 500", qPrintable(op))
            << op << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << -1 << QString();
        QTest::addRow("%s: ok as text", qPrintable(op))
            << op << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << -1 << u"?"_s;
        // An unreadable answer that came back fails the rename as a change the server did not make; the
        // others say it did not read. Only no answer at all is no connection.
        const QString unreadable =
            op == u"update" ? u"Не удалось сохранить изменения."_s : QString::fromUtf8(Api::kUnreadable);
        // Refused and Silent both expect the no-connection sentence; the two unreadable answers
        // expect the text chosen above.
        for (const Failure failure : kFailures)
            QTest::addRow("%s: %s", qPrintable(op), failureName(failure))
                << op << Answer() << int(failure)
                << (failure == Failure::HtmlPage || failure == Failure::JsonArray ? unreadable
                                                                                  : kNoConnection);
    }
}

void TestChatListApi::wordedErrors()
{
    QFETCH(QString, op);
    QFETCH(Answer, answer);
    QFETCH(int, failure);
    QFETCH(QString, error);
    static const QHash<QString, QString> paths{{u"create"_s, u"/chats/create"_s},
                                               {u"avatar"_s, u"/chats/5/avatar"_s},
                                               {u"update"_s, u"/chats/5/update"_s},
                                               {u"member"_s, u"/chats/5/members"_s},
                                               {u"delete"_s, u"/chats/5/delete"_s}};
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "POST", paths.value(op), Failure(failure));
    else
        env.server.on("POST", paths.value(op), answer);
    // Every branch assigns this before it is read. The calls that return an id are mapped through
    // an empty lambda, which drops the value, so that all five fit one type and share the checks
    // below.
    Api::Result<> result;
    if (op == u"create")
        result = await(ApiClient::createChat(testFlight(u"chat.create"_s), kMe, {}, {u"a@x"_s}, u"Т"_s))
                     .map([](qint64) {});
    else if (op == u"avatar")
        result = await(ApiClient::uploadGroupAvatar(testFlight(u"chat.avatar"_s), 5, kMe, u"a.png"_s, "x"))
                     .map([](qint64) {});
    else if (op == u"update")
        result = await(ApiClient::updateGroup(testFlight(u"chat.update"_s), 5, kMe, std::nullopt, u"Т"_s));
    else if (op == u"member")
        result =
            await(ApiClient::changeGroupMember(testFlight(u"chat.members"_s), 5, kMe, u"b@x"_s, u"add"_s));
    else
        result = await(ApiClient::deleteGroup(testFlight(u"chat.delete"_s), 5, kMe));
    const bool ok = result.has_value();
    // error() may be asked only when there is no value, hence the test of ok first. A success
    // leaves the text empty, which matches its empty error column.
    const QString text = ok ? QString() : result.error().words;
    // "?": the operation's general sentence for an ok that is no flag.
    if (error == u"?")
        QVERIFY(!ok && !text.isEmpty() && text != kNoConnection);
    else
        QCOMPARE(text, error);
    // Needed beside the text: a failure with empty words would otherwise pass for a success.
    QCOMPARE(ok, error.isEmpty());
}

// An undefined QJsonValue stands for a key that is left out, as JSON itself has no such value.
void TestChatListApi::avatarVersion_data()
{
    QTest::addColumn<QJsonValue>("ver");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("number 7") << QJsonValue(7) << qint64(7);
    QTest::newRow("text 7") << QJsonValue(u"7"_s) << qint64(7);
    QTest::newRow("text that is no number") << QJsonValue(u"sieben"_s) << qint64(0);
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0);
}

// The version is an extra of the upload. Whatever stands under "ver", the call succeeds, and
// anything that gives no whole number is reported as 0.
void TestChatListApi::avatarVersion()
{
    QFETCH(QJsonValue, ver);
    QFETCH(qint64, expected);
    QJsonObject answer{{u"ok"_s, true}};
    if (!ver.isUndefined())
        answer.insert(u"ver"_s, ver);
    env.server.on("POST", u"/chats/5/avatar"_s, Answer::json(answer));
    const auto result =
        await(ApiClient::uploadGroupAvatar(testFlight(u"chat.avatar"_s), 5, kMe, u"a.png"_s, "x"));
    QVERIFY(result);
    QCOMPARE(*result, expected);

    // A fraction is no version, and still a success.
    env.server.on("POST", u"/chats/5/avatar"_s, Answer::raw(R"({"ok":true,"ver":7.5})", "application/json"));
    const auto fraction =
        await(ApiClient::uploadGroupAvatar(testFlight(u"chat.avatar"_s), 5, kMe, u"a.png"_s, "x"));
    QVERIFY(fraction);
    // 7.5 gives 0 and is not cut down to 7.
    QCOMPARE(*fraction, 0);
}

// The address is put together without asking the server. A chat id of 0 or a version of 0 gives an
// empty string, while -1 is kept, so for the version it is zero and not "below one" that means no
// picture.
void TestChatListApi::groupAvatarUrl()
{
    QCOMPARE(ApiClient::groupAvatarUrl(3, 0), QString());
    QCOMPARE(ApiClient::groupAvatarUrl(0, 4), QString());
    QCOMPARE(ApiClient::groupAvatarUrl(3, 4), env.server.baseUrl() + u"/chats/3/avatar?v=4"_s);
    QCOMPARE(ApiClient::groupAvatarUrl(3, -1), env.server.baseUrl() + u"/chats/3/avatar?v=-1"_s);
    QVERIFY(env.server.requests().isEmpty());
}

// found is the id expected back, with 0 for "no such group". The test always looks for the title
// "Бригада" and passes id 4 as the one known beforehand.
void TestChatListApi::groupCreatedIsTheNewOne_data()
{
    QTest::addColumn<QJsonArray>("groups");
    QTest::addColumn<qint64>("found");
    // The kind is spelled out because a record without one would be read as a direct chat.
    const auto group = [](qint64 id, const QString &title, qint64 updatedAt) {
        return QJsonObject{
            {u"id"_s, id}, {u"kind"_s, u"group"_s}, {u"title"_s, title}, {u"updatedAt"_s, updatedAt}};
    };
    // The server dates a group by its last message: one just made has none.
    QTest::newRow("made, no message yet")
        << QJsonArray{group(3, u"Склад"_s, 5), group(9, u"Бригада"_s, 0)} << qint64(9);
    // The title fits, but id 4 was there before the creation, so it must not be taken for the new
    // group, however recent its date.
    QTest::newRow("only the one there before")
        << QJsonArray{group(4, u"Бригада"_s, 1'800'000'000'000)} << qint64(0);
    // Both titles fit. Choosing the latest updatedAt would give 4; the right answer is 9, the id
    // not known before, although its date is 0.
    QTest::newRow("the one before and a new one")
        << QJsonArray{group(4, u"Бригада"_s, 1'800'000'000'000), group(9, u"Бригада"_s, 0)} << qint64(9);
    // The title must match in full: one that merely starts with "Бригада" is another group.
    QTest::newRow("another title") << QJsonArray{group(9, u"Бригада 2"_s, 0)} << qint64(0);
}

void TestChatListApi::groupCreatedIsTheNewOne()
{
    QFETCH(QJsonArray, groups);
    QFETCH(qint64, found);
    env.server.on("GET", u"/chats"_s, Answer::json(QJsonObject{{u"chats"_s, groups}}));
    // Shared, since the check writes the id it finds here while its own result says only whether
    // the group shows. Starting at 0, it also reveals a write made when nothing was found.
    const auto id = std::make_shared<qint64>(0);
    // groupCreated only returns the check; the trailing parentheses run it, and the chat list is
    // fetched then.
    const Api::Result<bool> shows = await(ApiClient::groupCreated(kMe, u"Бригада"_s, {4}, id)());
    QVERIFY(shows);
    QCOMPARE(*shows, found > 0);
    QCOMPARE(*id, found);
}

// Supplies a main with a QCoreApplication and no GUI. The .moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestChatListApi)
#include "tst_chat_list_api.moc"

/*
 * Checks the calls behind a production task's discussion: reading messages, sending text,
 * uploading a file, deleting a message and building a file address. A fresh local server is made
 * for each test; a test sets its answers, awaits the call and then checks the result or the
 * recorded request. Reading is lenient about single fields but strict about the shape of the
 * answer, while sending and uploading translate error codes into sentences, each with its own set.
 */
#include "core/records/prod_chat_api.h"
#include "support/failure_modes.h"
#include "support/read_value.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(Failure)

namespace {

const auto kActor = u"master@quilmo.local"_s;
const auto kNoConnection = u"Нет связи с сервером."_s;
const auto kUnreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;

} // namespace

class TestProdChatApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    // Qt Test calls init and cleanup around every test function and every data row, so registered
    // answers and recorded requests never carry over.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // The first message mixes types: the id "7" is text and fileId is 3.0, and they read as 7 and
    // 3. A missing authorName gives an empty string. The second message has only a null id and is
    // kept with id 0 rather than dropped.
    void readsMessagesLeniently()
    {
        env->server.on(
            "GET", u"/prod/task/42/chat"_s,
            okAnswer({{u"messages"_s, QJsonArray{QJsonObject{{u"id"_s, u"7"_s},
                                                             {u"taskId"_s, 42},
                                                             {u"authorEmail"_s, u"a@q"_s},
                                                             {u"text"_s, u"Привет"_s},
                                                             {u"fileId"_s, 3.0},
                                                             {u"fileName"_s, u"лист.pdf"_s},
                                                             {u"fileExt"_s, u"pdf"_s},
                                                             {u"fileSize"_s, 2048},
                                                             {u"createdAt"_s, 1'700'000'000'000LL}},
                                                 QJsonObject{{u"id"_s, QJsonValue::Null}}}}}));
        const QList<ProdChatMsg> messages = readValue(await(ApiClient::prodTaskChat(42)));
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].id, 7);
        QCOMPARE(messages[0].authorName, QString());
        QCOMPARE(messages[0].text, u"Привет"_s);
        QCOMPARE(messages[0].fileId, 3);
        QCOMPARE(messages[0].fileSize, 2048);
        // The value does not fit in 32 bits, so this also guards the field against being narrowed.
        QCOMPARE(messages[0].createdAt, 1'700'000'000'000LL);
        QCOMPARE(messages[1].id, 0);
        QCOMPARE(messages[1].text, QString());
        QVERIFY(env->server.lastRequest(u"/prod/task/42/chat"_s)->query.isEmpty());
    }

    // Only an answer with `ok` true and no `messages` key counts as an empty discussion. A bad
    // status, a refusal, a page of HTML or one element that is not an object makes the read fail.
    void unreadableDiscussionIsEmpty_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("fails"); // else the discussion reads as empty
        QTest::newRow("not ok") << refusal(u"no_permission"_s) << true;
        QTest::newRow("status 500") << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << true;
        QTest::newRow("non-object message")
            << okAnswer({{u"messages"_s, QJsonArray{QJsonObject{}, 5}}}) << true;
        QTest::newRow("messages absent") << okAnswer() << false;
        QTest::newRow("html") << Answer::raw("<html></html>", "text/html") << true;
    }
    // Nothing is shown from an answer that does not read: the read fails, or it is the empty discussion.
    void unreadableDiscussionIsEmpty()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, fails);
        env->server.on("GET", u"/prod/task/1/chat"_s, answer);
        const Api::Result<QList<ProdChatMsg>> read = await(ApiClient::prodTaskChat(1));
        // The failure flag is compared first; the list may be looked at only when the read
        // succeeded.
        QCOMPARE(!read, fails);
        if (read)
            QVERIFY(read->isEmpty());
    }

    // Text and files go to separate paths, both as JSON, with the file's bytes packed as base64.
    void sendsTextAndFile()
    {
        env->server.on("POST", u"/prod/task/5/chat"_s, okAnswer());
        env->server.on("POST", u"/prod/task/5/chat-file"_s, okAnswer());
        QVERIFY(await(ApiClient::prodTaskChatSend(testFlight(u"prod.chat"_s), 5, kActor, u"Лист 10 мм"_s)));
        const QJsonObject body = env->server.lastRequest(u"/prod/task/5/chat"_s)->json();
        // Objects are compared here, so the order of keys in the body does not matter, but an
        // extra or missing key would fail.
        QCOMPARE(body, (QJsonObject{{u"actorEmail"_s, kActor}, {u"text"_s, u"Лист 10 мм"_s}}));
        QCOMPARE(env->server.lastRequest(u"/prod/task/5/chat"_s)->headers.value("content-type"),
                 "application/json");

        // The first two bytes are not valid UTF-8 and could not travel as plain JSON text, so the
        // test shows that the content survives unchanged. The length 6 counts those two and the
        // four letters.
        QVERIFY(await(ApiClient::prodTaskChatFile(testFlight(u"prod.chat-file"_s), 5, kActor, u"фото.jpg"_s,
                                                  QByteArray("\xff\xd8jpeg", 6), u"  см. фото "_s)));
        const QJsonObject upload = env->server.lastRequest(u"/prod/task/5/chat-file"_s)->json();
        QCOMPARE(upload.value(u"fileName"_s).toString(), u"фото.jpg"_s);
        // The caption is sent without its outer spaces.
        QCOMPARE(upload.value(u"text"_s).toString(), u"см. фото"_s);
        QCOMPARE(upload.value(u"actorEmail"_s).toString(), kActor);
        QCOMPARE(QByteArray::fromBase64(upload.value(u"base64"_s).toString().toLatin1()),
                 QByteArray("\xff\xd8jpeg", 6));
    }

    // The two operations know different codes: too_large has a sentence for a file but only the
    // general one for a text, and empty_text is the other way round.
    void errorTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("text");
        const QString send = u"/prod/task/5/chat"_s;
        const QString file = u"/prod/task/5/chat-file"_s;
        const QString noAccess = u"Нет доступа к разделу «Производство»."_s;
        QTest::newRow("send no_permission") << send << refusal(u"no_permission"_s) << noAccess;
        QTest::newRow("send empty_text") << send << refusal(u"empty_text"_s) << u"Сообщение пустое."_s;
        QTest::newRow("send other") << send << refusal(u"too_large"_s)
                                    << u"Не удалось отправить сообщение."_s;
        // The answer is read whatever its status.
        QTest::newRow("send refusal under 403")
            << send << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 403)
            << noAccess;
        QTest::newRow("send html") << send << Answer::raw("<html/>", "text/html", 502) << kUnreadable;
        QTest::newRow("file no_permission") << file << refusal(u"no_permission"_s) << noAccess;
        QTest::newRow("file too_large")
            << file << refusal(u"too_large"_s) << u"Файл слишком большой (максимум 25 МБ)."_s;
        QTest::newRow("file empty_file") << file << refusal(u"empty_file"_s) << u"Файл пустой."_s;
        // A missing field and undecodable base64 share one sentence, as both mean the file could
        // not be read.
        QTest::newRow("file missing_fields")
            << file << refusal(u"missing_fields"_s) << u"Не удалось прочитать файл."_s;
        QTest::newRow("file bad_base64")
            << file << refusal(u"bad_base64"_s) << u"Не удалось прочитать файл."_s;
        QTest::newRow("file empty_text")
            << file << refusal(u"empty_text"_s) << u"Не удалось загрузить файл."_s;
        // This is valid JSON, but the answer has to be an object, so it counts as unreadable.
        QTest::newRow("file json array") << file << Answer::json(QJsonArray{}) << kUnreadable;
    }
    void errorTexts()
    {
        QFETCH(QString, path);
        QFETCH(Answer, answer);
        QFETCH(QString, text);
        env->server.on("POST", path, answer);
        // The path decides which call to make: the upload path ends in "file" and the text path
        // does not.
        const Api::Result<> result =
            path.endsWith(u"file")
                ? await(ApiClient::prodTaskChatFile(testFlight(u"prod.chat-file"_s), 5, kActor, u"a.txt"_s,
                                                    "x", {}))
                : await(ApiClient::prodTaskChatSend(testFlight(u"prod.chat"_s), 5, kActor, u"x"_s));
        QVERIFY(!result);
        QCOMPARE(result.error().words, text);
    }

    // Refused here is a connection that fails, not an `ok` false answer, so it gets the same words
    // as a server that stays silent. An HTML page does arrive, and therefore counts as unreadable.
    void failuresOfEveryOperation_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("words");
        QTest::newRow(failureName(Failure::Refused)) << Failure::Refused << kNoConnection;
        QTest::newRow(failureName(Failure::Silent)) << Failure::Silent << kNoConnection;
        QTest::newRow(failureName(Failure::HtmlPage)) << Failure::HtmlPage << kUnreadable;
    }
    void failuresOfEveryOperation()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, words);
        // Reading and sending use the same path and differ only in the method, so each needs its
        // own entry.
        FailingServer chat(env->server, "GET", u"/prod/task/9/chat"_s, failure);
        FailingServer send(env->server, "POST", u"/prod/task/9/chat"_s, failure);
        FailingServer file(env->server, "POST", u"/prod/task/9/chat-file"_s, failure);
        FailingServer drop(env->server, "POST", u"/prod/task/9/chat/4/delete"_s, failure);
        // For reading and for deleting only the failure itself is checked; the words are compared
        // for sending and uploading.
        QVERIFY(!await(ApiClient::prodTaskChat(9)));
        QCOMPARE(
            await(ApiClient::prodTaskChatSend(testFlight(u"prod.chat"_s), 9, kActor, u"x"_s)).error().words,
            words);
        QCOMPARE(
            await(ApiClient::prodTaskChatFile(testFlight(u"prod.chat-file"_s), 9, kActor, u"a"_s, "x", {}))
                .error()
                .words,
            words);
        QVERIFY(!await(ApiClient::prodTaskChatDelete(testFlight(u"prod.chat-delete"_s), 9, 4, kActor)));
    }

    // One message is deleted and the other is refused by the server, which must come back as a
    // failure. The message is named by the path alone: the body carries nothing but the actor.
    void deletesAndBuildsFileUrl()
    {
        env->server.on("POST", u"/prod/task/9/chat/4/delete"_s, okAnswer());
        env->server.on("POST", u"/prod/task/9/chat/5/delete"_s, refusal(u"not_author"_s));
        QVERIFY(await(ApiClient::prodTaskChatDelete(testFlight(u"prod.chat-delete"_s), 9, 4, kActor)));
        QCOMPARE(env->server.lastRequest(u"/prod/task/9/chat/4/delete"_s)->json(),
                 (QJsonObject{{u"actorEmail"_s, kActor}}));
        QVERIFY(!await(ApiClient::prodTaskChatDelete(testFlight(u"prod.chat-delete"_s), 9, 5, kActor)));
        // The task id comes first in the address and the file id last.
        QCOMPARE(ApiClient::prodChatFileUrl(9, 12), env->server.baseUrl() + u"/prod/task/9/chat-file/12"_s);
    }
};

QTEST_MAIN(TestProdChatApi)
#include "tst_prod_chat_api.moc"

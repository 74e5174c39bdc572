/*
 * Checks the calls that change dictionaries and projects by posting them to a local HTTP server
 * with scripted answers. One group of tests compares the exact request bytes, another the
 * user-facing words chosen for refusals and broken connections, and the last the values that come
 * back on success or when the server asks a question. A test row names an operation; runError()
 * and pathOf() turn that name into a call and its route, so the two must agree. A question counts
 * as a successful result carrying flags, which is why wordsOf() gives an empty text for it.
 */
#include "core/records/dict_edit_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// The tables below carry Answer values in a column, which go through the meta-type system.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kActor = u"admin@quilmo.local"_s;
const auto kNoConnection = u"Нет связи с сервером."_s;
const auto kUnreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;
const auto kNoRight = u"Нет прав на управление справочниками."_s;

// The words of a failed operation; "" when it was done (or the server asked a question).
template <typename T> QString wordsOf(const Api::Result<T> &result)
{
    return result ? QString() : result.error().words;
}

// Runs one operation with fixed arguments and gives its error text ("" on success).
QString runError(const QString &op)
{
    if (op == u"add")
        return wordsOf(await(ApiClient::dictAdd(testFlight(u"dict.add"_s), u"supplier"_s, u"ООО Рога"_s,
                                                kActor, QString(), u"5406123456"_s)));
    if (op == u"edit")
        return wordsOf(await(ApiClient::dictEdit(testFlight(u"dict.edit"_s), u"supplier"_s, 7, u"ООО Рога"_s,
                                                 kActor, QString(), u"5406123456"_s)));
    if (op == u"delete")
        return wordsOf(await(ApiClient::dictDelete(testFlight(u"dict.delete"_s), u"supplier"_s, 7, kActor)));
    if (op == u"proekt-add")
        return wordsOf(
            await(ApiClient::proektAdd(testFlight(u"proekt.add"_s), u"458.1"_s, u"dorabotka"_s, kActor)));
    if (op == u"proekt-link")
        return wordsOf(await(ApiClient::proektLink(testFlight(u"proekt.link"_s), 7, kActor)));
    // Everything not matched above ends up here, so a misspelt operation name would run a project
    // deletion instead of being reported.
    return wordsOf(await(ApiClient::proektDelete(testFlight(u"proekt.delete"_s), 7, kActor)));
}

// The dictionary paths are fixed to supplier because runError() uses that dictionary. An unknown
// name gives an empty path. The bodies test does not use this table, since its rows bring their
// own paths.
QString pathOf(const QString &op)
{
    static const QHash<QString, QString> paths{
        {u"add"_s, u"/dict/supplier/add"_s},       {u"edit"_s, u"/dict/supplier/edit"_s},
        {u"delete"_s, u"/dict/supplier/delete"_s}, {u"proekt-add"_s, u"/proekt/add"_s},
        {u"proekt-link"_s, u"/proekt/link"_s},     {u"proekt-delete"_s, u"/proekt/delete"_s},
    };
    return paths.value(op);
}

} // namespace

class TestDictEditApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Many rows post to the same path, /proekt/add for one. Forgetting the earlier requests keeps
    // lastRequest() from returning the one of a previous row when the current call has sent
    // nothing.
    void init() { env.server.clearRequests(); }
    void bodies_data();
    void bodies();
    void errorTexts_data();
    void errorTexts();
    void failures_data();
    void failures();
    void editDetails();
    void proektQuestions_data();
    void proektQuestions();

private:
    TestEnv env{400ms};
};

// The exact bytes of every request: keys in the order the server documents, optional keys only when asked.
void TestDictEditApi::bodies_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // Adjacent raw literals are joined before the QByteArray is built, so the expected body has no
    // line breaks. The unused full name is sent as an empty text, not left out.
    QTest::newRow("add supplier") << u"add-supplier"_s << u"/dict/supplier/add"_s
                                  << QByteArray(R"({"name":"ООО «Рога»","actorEmail":"admin@quilmo.local",)"
                                                R"("inn":"5406123456","fullName":""})");
    QTest::newRow("add payer") << u"add-payer"_s << u"/dict/payer/add"_s
                               << QByteArray(R"({"name":"ООО К","actorEmail":"admin@quilmo.local",)"
                                             R"("inn":"","fullName":"Общество К"})");
    // Editing has its own key order: id, name, inn, actorEmail, fullName, whereas adding puts
    // actorEmail before inn. A dictionary of positions still sends an empty inn.
    QTest::newRow("edit position") << u"edit"_s << u"/dict/dolzhnost/edit"_s
                                   << QByteArray(R"({"id":12,"name":"Мастер","inn":"","actorEmail":)"
                                                 R"("admin@quilmo.local","fullName":""})");
    QTest::newRow("delete priority") << u"delete"_s << u"/dict/prioritet/delete"_s
                                     << QByteArray(R"({"id":3,"actorEmail":"admin@quilmo.local"})");
    QTest::newRow("proekt add") << u"proekt-add"_s << u"/proekt/add"_s
                                << QByteArray(R"({"num":"458.2","subtype":"dorabotka",)"
                                              R"("actorEmail":"admin@quilmo.local"})");
    // The plain add above has neither confirmBase nor createBase. Each flag appears only when it
    // is set, and then as the last key.
    QTest::newRow("proekt add confirming the base")
        << u"proekt-add-confirm"_s << u"/proekt/add"_s
        << QByteArray(R"({"num":"458.2","subtype":"dorabotka","actorEmail":"admin@quilmo.local",)"
                      R"("confirmBase":true})");
    QTest::newRow("proekt add creating the base")
        << u"proekt-add-create"_s << u"/proekt/add"_s
        << QByteArray(R"({"num":"512.1","subtype":"dorabotka","actorEmail":"admin@quilmo.local",)"
                      R"("createBase":true})");
    QTest::newRow("proekt link") << u"proekt-link"_s << u"/proekt/link"_s
                                 << QByteArray(R"({"id":5,"actorEmail":"admin@quilmo.local"})");
    QTest::newRow("proekt link creating the base")
        << u"proekt-link-create"_s << u"/proekt/link"_s
        << QByteArray(R"({"id":5,"actorEmail":"admin@quilmo.local","createBase":true})");
    // Here confirm is part of the body even when it is false, unlike createBase in proektLink,
    // which is absent unless asked for.
    QTest::newRow("proekt delete") << u"proekt-delete"_s << u"/proekt/delete"_s
                                   << QByteArray(
                                          R"({"id":5,"actorEmail":"admin@quilmo.local","confirm":false})");
    QTest::newRow("proekt delete confirmed")
        << u"proekt-delete-confirm"_s << u"/proekt/delete"_s
        << QByteArray(R"({"id":5,"actorEmail":"admin@quilmo.local","confirm":true})");
}

void TestDictEditApi::bodies()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    env.server.on("POST", path, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // Stays false unless the chosen operation reports success, so a failed call stops the test
    // before the request is looked at.
    bool ok = false;
    if (op == u"add-supplier")
        ok = await(ApiClient::dictAdd(testFlight(u"dict.add"_s), u"supplier"_s, u"ООО «Рога»"_s, kActor,
                                      QString(), u"5406123456"_s))
                 .has_value();
    else if (op == u"add-payer")
        ok = await(ApiClient::dictAdd(testFlight(u"dict.add"_s), u"payer"_s, u"ООО К"_s, kActor,
                                      u"Общество К"_s, QString()))
                 .has_value();
    else if (op == u"edit")
        ok = await(ApiClient::dictEdit(testFlight(u"dict.edit"_s), u"dolzhnost"_s, 12, u"Мастер"_s, kActor,
                                       QString(), QString()))
                 .has_value();
    else if (op == u"delete")
        ok =
            await(ApiClient::dictDelete(testFlight(u"dict.delete"_s), u"prioritet"_s, 3, kActor)).has_value();
    else if (op == u"proekt-add")
        ok = await(ApiClient::proektAdd(testFlight(u"proekt.add"_s), u"458.2"_s, u"dorabotka"_s, kActor))
                 .has_value();
    else if (op == u"proekt-add-confirm")
        ok = await(ApiClient::proektAdd(testFlight(u"proekt.add"_s), u"458.2"_s, u"dorabotka"_s, kActor,
                                        {.confirmBase = true}))
                 .has_value();
    else if (op == u"proekt-add-create")
        ok = await(ApiClient::proektAdd(testFlight(u"proekt.add"_s), u"512.1"_s, u"dorabotka"_s, kActor,
                                        {.createBase = true}))
                 .has_value();
    else if (op == u"proekt-link")
        ok = await(ApiClient::proektLink(testFlight(u"proekt.link"_s), 5, kActor)).has_value();
    else if (op == u"proekt-link-create")
        ok = await(ApiClient::proektLink(testFlight(u"proekt.link"_s), 5, kActor, true)).has_value();
    else if (op == u"proekt-delete")
        ok = await(ApiClient::proektDelete(testFlight(u"proekt.delete"_s), 5, kActor)).has_value();
    else
        ok = await(ApiClient::proektDelete(testFlight(u"proekt.delete"_s), 5, kActor, true)).has_value();
    QVERIFY(ok);
    const auto request = env.server.lastRequest(path);
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("POST"));
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    // Compares bytes, not parsed JSON, so that key order counts. A QJsonObject keeps its keys
    // sorted, so writing the body through one would put actorEmail before name and fail here.
    QCOMPARE(request->body, body);
}

void TestDictEditApi::errorTexts_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    const QString badInn = u"ИНН должен состоять из 10 цифр (организация) или 12 (предприниматель)."_s;
    // Two rows for each of the six operations: the missing right has the same words everywhere,
    // and success gives an empty text.
    for (const QString &op :
         {u"add"_s, u"edit"_s, u"delete"_s, u"proekt-add"_s, u"proekt-link"_s, u"proekt-delete"_s}) {
        QTest::addRow("%s: no_permission", qPrintable(op)) << op << refusal(u"no_permission"_s) << kNoRight;
        // A refusal served with an error status is still read; an error status carrying ok is success.
        QTest::addRow("%s: ok with status 500", qPrintable(op))
            << op << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << QString();
    }
    // The same code is worded by operation: a duplicate when adding says that the record exists,
    // and when editing that the name is taken. Deleting has no words of its own for it and falls
    // back to its general text.
    QTest::newRow("add: duplicate") << u"add"_s << refusal(u"duplicate"_s) << u"Такая запись уже есть."_s;
    QTest::newRow("edit: duplicate") << u"edit"_s << refusal(u"duplicate"_s)
                                     << u"Запись с таким названием уже есть."_s;
    QTest::newRow("delete: duplicate is general")
        << u"delete"_s << refusal(u"duplicate"_s) << u"Не удалось удалить."_s;
    QTest::newRow("add: too_short") << u"add"_s << refusal(u"too_short"_s) << u"Слишком короткое название."_s;
    QTest::newRow("edit: empty_full")
        << u"edit"_s << refusal(u"empty_full"_s) << u"Укажите полное наименование плательщика."_s;
    QTest::newRow("add: bad_inn") << u"add"_s << refusal(u"bad_inn"_s) << badInn;
    QTest::newRow("edit: bad_inn") << u"edit"_s << refusal(u"bad_inn"_s) << badInn;
    // The holder's name is taken from existing.name and put between quotes as it is, so a name
    // with quotes of its own ends in two closing ones.
    QTest::newRow("add: duplicate_inn names the holder")
        << u"add"_s
        << refusal(u"duplicate_inn"_s,
                   {{u"existing"_s, QJsonObject{{u"id"_s, 3}, {u"name"_s, u"ООО «Сталь»"_s}}}})
        << u"Поставщик с таким ИНН уже заведён: «ООО «Сталь»»."_s;
    // Without an existing object the sentence is still given, with nothing between the quotes. The
    // next row sends a text in its place and must end the same way.
    QTest::newRow("edit: duplicate_inn without existing")
        << u"edit"_s << refusal(u"duplicate_inn"_s) << u"Поставщик с таким ИНН уже заведён: «»."_s;
    QTest::newRow("add: duplicate_inn with existing a text")
        << u"add"_s << refusal(u"duplicate_inn"_s, {{u"existing"_s, u"ООО"_s}})
        << u"Поставщик с таким ИНН уже заведён: «»."_s;
    QTest::newRow("delete: duplicate_inn is general")
        << u"delete"_s << refusal(u"duplicate_inn"_s) << u"Не удалось удалить."_s;
    QTest::newRow("add: unknown") << u"add"_s << refusal(u"boom"_s) << u"Не удалось добавить."_s;
    // With no error code to look up, the general text of the operation is used, just as for an
    // unknown code.
    QTest::newRow("edit: no code") << u"edit"_s << Answer::json(QJsonObject{{u"ok"_s, false}})
                                   << u"Не удалось сохранить правку."_s;
    // Only a JSON true counts as success; the text "true" is treated as a refusal.
    QTest::newRow("add: ok as text") << u"add"_s << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}})
                                     << u"Не удалось добавить."_s;
    QTest::newRow("proekt add: bad_num")
        << u"proekt-add"_s << refusal(u"bad_num"_s) << u"Номер — только цифры и точки (например 458.1)."_s;
    QTest::newRow("proekt add: spec_looks_like_num")
        << u"proekt-add"_s << refusal(u"spec_looks_like_num"_s)
        << u"Название спецпроекта не может состоять из одних цифр: в задаче его будет не отличить от номера "
           u"проекта. Добавьте слово."_s;
    QTest::newRow("proekt add: client_only_service")
        << u"proekt-add"_s << refusal(u"client_only_service"_s)
        << u"Клиент сервиса заводится только в Сервисном отделе → Клиенты."_s;
    QTest::newRow("proekt add: unknown") << u"proekt-add"_s << refusal(u"x"_s) << u"Не удалось добавить."_s;
    // base_found is a question only when a project is added. For linking it is an unknown code and
    // gets the general text.
    QTest::newRow("proekt link: unknown")
        << u"proekt-link"_s << refusal(u"base_found"_s) << u"Не удалось привязать."_s;
    QTest::newRow("proekt delete: spec_super_only")
        << u"proekt-delete"_s << refusal(u"spec_super_only"_s) << u"Спецпроект удаляет только супер-админ."_s;
    QTest::newRow("proekt delete: client_no_delete")
        << u"proekt-delete"_s << refusal(u"client_no_delete"_s)
        << u"Клиента сервиса удаляет только супер-админ — в его досье (Сервисный отдел → Клиенты)."_s;
    QTest::newRow("proekt delete: unknown")
        << u"proekt-delete"_s << refusal(u"x"_s) << u"Не удалось удалить."_s;
}

// The answer is scripted on the path that runError() will post to. An empty expected text means
// that the operation must succeed.
void TestDictEditApi::errorTexts()
{
    QFETCH(QString, op);
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    env.server.on("POST", pathOf(op), answer);
    QCOMPARE(runError(op), text);
}

void TestDictEditApi::failures_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("error");
    // No connection only when no answer came; an answer that came and does not read is said as such.
    const QList<std::pair<Failure, QString>> failures{{Failure::Refused, kNoConnection},
                                                      {Failure::Silent, kNoConnection},
                                                      {Failure::HtmlPage, kUnreadable},
                                                      {Failure::JsonArray, kUnreadable}};
    // Six operations by four failures make 24 rows. The expected words depend on the failure
    // alone, so an operation with wording of its own for a lost connection would fail here.
    for (const QString &op :
         {u"add"_s, u"edit"_s, u"delete"_s, u"proekt-add"_s, u"proekt-link"_s, u"proekt-delete"_s}) {
        for (const auto &[failure, error] : failures)
            QTest::addRow("%s: %s", qPrintable(op), failureName(failure)) << op << int(failure) << error;
    }
}

void TestDictEditApi::failures()
{
    QFETCH(QString, op);
    QFETCH(int, failure);
    QFETCH(QString, error);
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // runError() sends anything.
    const FailingServer failing(env.server, "POST", pathOf(op), Failure(failure));
    QCOMPARE(runError(op), error);
}

// The details text of a successful edit is handed back as the result. When the server sends none,
// the edit is still a success and the text is empty, so a caller can tell "nothing to report" from
// a failure.
void TestDictEditApi::editDetails()
{
    env.server.on("POST", u"/dict/supplier/edit"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"details"_s, u"задач перенесено: 3"_s}}));
    Api::Result<QString> result = await(
        ApiClient::dictEdit(testFlight(u"dict.edit"_s), u"supplier"_s, 1, u"Н"_s, kActor, QString(), u"1"_s));
    QVERIFY(result);
    QCOMPARE(*result, u"задач перенесено: 3"_s);
    // Takes the place of the first answer on the same path. The same variable then receives the
    // second result, which must not carry the earlier text.
    env.server.on("POST", u"/dict/supplier/edit"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    result = await(
        ApiClient::dictEdit(testFlight(u"dict.edit"_s), u"supplier"_s, 1, u"Н"_s, kActor, QString(), u"1"_s));
    QVERIFY(result);
    QVERIFY(result->isEmpty());
}

// The server's questions come back as flags with the base named, never as an error text.
void TestDictEditApi::proektQuestions_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("expected"); // the flags and values as one line
    QTest::newRow("add: base_found") << u"proekt-add"_s << refusal(u"base_found"_s, {{u"base"_s, u"458"_s}})
                                     << u"found 458"_s;
    // The base may come as a number: 512 is read as the text "512".
    QTest::newRow("add: base_missing with a numeric base")
        << u"proekt-add"_s << refusal(u"base_missing"_s, {{u"base"_s, 512}}) << u"missing 512"_s;
    // The answer names a base, yet the result of a plain add leaves it empty, so the expected line
    // is "ok" and its trailing space. Linking, in the next row, does report the base.
    QTest::newRow("add: success has no base")
        << u"proekt-add"_s << Answer::json(QJsonObject{{u"ok"_s, true}, {u"base"_s, u"4"_s}}) << u"ok "_s;
    QTest::newRow("link: success names the base")
        << u"proekt-link"_s << Answer::json(QJsonObject{{u"ok"_s, true}, {u"base"_s, u"458"_s}})
        << u"ok 458"_s;
    QTest::newRow("link: base_missing")
        << u"proekt-link"_s << refusal(u"base_missing"_s, {{u"base"_s, u"512"_s}}) << u"missing 512"_s;
    // The count arrives as text and is read as 7. In the next row "abc" gives 0, but inUse is
    // still set, so the question is not lost with the number.
    QTest::newRow("delete: in_use with a count")
        << u"proekt-delete"_s << refusal(u"in_use"_s, {{u"total"_s, u"7"_s}}) << u"inUse 7"_s;
    QTest::newRow("delete: in_use with an unreadable count")
        << u"proekt-delete"_s << refusal(u"in_use"_s, {{u"total"_s, u"abc"_s}}) << u"inUse 0"_s;
}

// Each result type is folded into one line of a word and a value, so that a single expected column
// serves all three operations. For example, a base_found refusal with base 458 becomes "found
// 458".
void TestDictEditApi::proektQuestions()
{
    QFETCH(QString, op);
    QFETCH(Answer, answer);
    QFETCH(QString, expected);
    env.server.on("POST", pathOf(op), answer);
    QString line;
    if (op == u"proekt-add") {
        const Api::Result<ProektAdded> r =
            await(ApiClient::proektAdd(testFlight(u"proekt.add"_s), u"458.2"_s, u"dorabotka"_s, kActor));
        // A question must arrive as a value; were it treated as an error, the test would stop
        // here.
        QVERIFY(r);
        // The "? " branch is a question with neither flag set. No row expects it, so such a result
        // fails the comparison visibly instead of passing as another state.
        line = (!r->asks()       ? u"ok "_s
                : r->baseFound   ? u"found "_s
                : r->baseMissing ? u"missing "_s
                                 : u"? "_s) +
               r->base;
    } else if (op == u"proekt-link") {
        const Api::Result<ProektLinked> r =
            await(ApiClient::proektLink(testFlight(u"proekt.link"_s), 5, kActor));
        QVERIFY(r);
        line = (r->baseMissing ? u"missing "_s : u"ok "_s) + r->base;
    } else {
        const Api::Result<ProektDeleted> r =
            await(ApiClient::proektDelete(testFlight(u"proekt.delete"_s), 5, kActor));
        QVERIFY(r);
        // Only in_use rows reach this branch, so "? " marks a result that lacks the flag.
        line = (r->inUse ? u"inUse "_s : u"? "_s) + QString::number(r->total);
    }
    QCOMPARE(line, expected);
}

// Runs the tests with an event loop but no GUI. The moc file is included after it because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestDictEditApi)
#include "tst_dict_edit_api.moc"

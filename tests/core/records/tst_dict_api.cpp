/*
 * Checks the reading calls of ApiClient against a local HTTP server: a test scripts the answer for
 * a path, awaits the call, then compares the parsed result and sometimes the request the server
 * recorded. The tests share one TestEnv and its server, so each sets the routes it depends on
 * instead of relying on an earlier one. The single-list reads and fetchDicts give a result that is
 * empty on failure, while fetchSearchDicts gives a plain SearchDicts whose lists stay empty when
 * they could not be loaded. Supplier lookups answer from an index kept behind ApiClient, so
 * reloadSupplierInn has to be awaited before supplierInn or supplierInnOptions is asked.
 */
#include "core/records/currency.h"
#include "core/records/dict_api.h"
#include "core/records/supplier_index.h"
#include "core/session/app_session.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Makes Answer known to the meta-type system, through which addColumn<Answer>() and QFETCH pass
// it.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// An empty inn stands for a supplier that has no INN on record.
QJsonObject supplier(int id, const QString &name, const QString &inn)
{
    return QJsonObject{{u"id"_s, id}, {u"name"_s, name}, {u"inn"_s, inn}};
}

QJsonObject employee(const QJsonValue &id, const QString &name)
{
    return QJsonObject{{u"id"_s, id}, {u"name"_s, name}, {u"email"_s, u"e%1@x.ru"_s.arg(name.size())}};
}

} // namespace

class TestDictApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void dictListReadsItems();
    void readsFail_data();
    void readsFail();
    void employeesWithoutIdDropped();
    void fetchDictsPicksTexts();
    void fetchDictsNonListFailsWhole();
    void searchDictsLoadsBothAtOnce();
    void searchDictsEmployeeNames();
    void searchDictsWithServerAway();
    void proektListReadsItems();
    void supplierIndex_data();
    void supplierIndex();
    void supplierOptionsSortedWithoutNoInn();
    void supplierIndexEmptiedByFailedReload();

private:
    TestEnv env{500ms};
};

void TestDictApi::init()
{
    env.server.clearRequests();
    // The plus sign is deliberate input: left unescaped in a query it can be decoded as a space,
    // and the e-mail comparisons below would then differ.
    AppSession::email = u"a+b@quilmo.local"_s;
}

void TestDictApi::dictListReadsItems()
{
    // The second item has its id as text and no name at all. It must still be kept, with the id
    // read as 4; a missing name does not drop an item.
    env.server.on(
        "GET", u"/dict/dolzhnost"_s,
        Answer::json(QJsonObject{{u"ok"_s, true},
                                 {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 3}, {u"name"_s, u"Мастер"_s}},
                                                         QJsonObject{{u"id"_s, u"4"_s}}}}}));
    const QList<DictItem> items = await(ApiClient::dictList(u"dolzhnost"_s)).value();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].id, 3);
    QCOMPARE(items[0].name, u"Мастер"_s);
    QCOMPARE(items[1].id, 4);
    const auto request = env.server.lastRequest(u"/dict/dolzhnost"_s);
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("GET"));
    // The dictionary list is asked for without the session e-mail, unlike /supply/dicts and
    // /proekt/list.
    QVERIFY(request->query.isEmpty());

    env.server.on("GET", u"/dict/payer"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // An empty dictionary is an answer, not a failure.
    const auto checked = await(ApiClient::dictList(u"payer"_s));
    QVERIFY(checked && checked->isEmpty());
}

// Every read here fails on status other than 200, no answer, a body that is not an object, a list of the
// wrong kind.
void TestDictApi::readsFail_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("read"); // 0 dictList, 1 employees, 2 dicts, 3 projects
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("failure"); // -1: use answer

    // Each entry is the path, the number that selects the call in readsFail(), and the key whose
    // list is spoiled. The numbers have to stay in step with the switch there.
    const QList<std::tuple<QString, int, QString>> reads{{u"/dict/supplier"_s, 0, u"items"_s},
                                                         {u"/supply/users"_s, 1, u"users"_s},
                                                         {u"/supply/dicts"_s, 2, u"postavshchiki"_s},
                                                         {u"/proekt/list"_s, 3, u"items"_s}};
    for (const auto &[path, read, key] : reads) {
        const QByteArray name = path.toUtf8();
        const QJsonArray good{QJsonObject{{u"id"_s, u"1"_s}, {u"name"_s, u"x"_s}}};
        QTest::addRow("%s: status 500 with a good body", name.constData())
            << path << read << Answer::json(QJsonObject{{u"ok"_s, true}, {key, good}}, 500) << -1;
        QTest::addRow("%s: list of another kind", name.constData())
            << path << read << Answer::json(QJsonObject{{u"ok"_s, true}, {key, u"x"_s}}) << -1;
        // The good first element followed by 5 shows that one wrong element fails the whole read
        // instead of being skipped. The dicts read is left out because its lists hold plain
        // values, and numbers are accepted there.
        if (read != 2) {
            QTest::addRow("%s: element not an object", name.constData())
                << path << read << Answer::json(QJsonObject{{key, QJsonArray{good[0], 5}}}) << -1;
        }
        // These rows carry a default Answer that is not used. The scheme needs the Failure values
        // to be non-negative, since -1 means that the answer column counts.
        for (const Failure failure :
             {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
            QTest::addRow("%s: %s", name.constData(), failureName(failure))
                << path << read << Answer() << int(failure);
    }
}

void TestDictApi::readsFail()
{
    QFETCH(QString, path);
    QFETCH(int, read);
    QFETCH(Answer, answer);
    QFETCH(int, failure);

    // Held outside the if so that the failing server lives until the read below has been awaited;
    // declared inside the branch, it would be destroyed before the request was made.
    std::optional<FailingServer> failing;
    if (failure >= 0)
        failing.emplace(env.server, "GET", path, Failure(failure));
    else
        env.server.on("GET", path, answer);

    switch (read) {
    case 0:
        // The dictionary name must match the /dict/supplier path of the rows for read 0, or the
        // call would miss the scripted route.
        QVERIFY(!await(ApiClient::dictList(u"supplier"_s)));
        break;
    case 1:
        QVERIFY(!await(ApiClient::fetchEmployees()));
        break;
    case 2:
        QVERIFY(!await(ApiClient::fetchDicts()));
        break;
    default:
        QVERIFY(!await(ApiClient::proektList()));
    }
}

// Of four users two remain, in their order: id 7 becomes the text "7" and "9" is kept, while the
// empty id and the absent id drop only their own entries. Contrast this with a non-object element,
// which fails the whole read.
void TestDictApi::employeesWithoutIdDropped()
{
    env.server.on(
        "GET", u"/supply/users"_s,
        Answer::json(QJsonObject{{u"users"_s, QJsonArray{employee(7, u"Олег"_s), employee(u""_s, u"Без id"_s),
                                                         QJsonObject{{u"name"_s, u"Тоже без id"_s}},
                                                         employee(u"9"_s, u"Ия"_s)}}}));
    const QList<Employee> employees = await(ApiClient::fetchEmployees()).value();
    QCOMPARE(employees.size(), 2);
    QCOMPARE(employees[0].id, u"7"_s);
    QCOMPARE(employees[1].name, u"Ия"_s);
}

// Blank texts and null are dropped, but what remains is neither trimmed nor made unique: "
// Производство " keeps its spaces and "Срочно" stays twice. Numbers become text, 24101 as "24101"
// and 24.5 as "24.5".
void TestDictApi::fetchDictsPicksTexts()
{
    env.server.on("GET", u"/supply/dicts"_s,
                  Answer::json(QJsonObject{
                      {u"zakazchiki"_s, QJsonArray{u" Производство "_s, u"  "_s, u""_s, QJsonValue::Null}},
                      {u"postavshchiki"_s, QJsonArray{u"ООО «А»"_s}},
                      {u"prioritety"_s, QJsonArray{u"Срочно"_s, u"Срочно"_s}},
                      {u"proekty"_s, QJsonArray{24101, 24.5}},
                      {u"payers"_s, QJsonArray{u"ООО «КВИЛМО»"_s}}}));
    const SearchDicts dicts = await(ApiClient::fetchDicts()).value();
    QCOMPARE(dicts.zakazchiki, QStringList{u" Производство "_s});
    QCOMPARE(dicts.postavshchiki, QStringList{u"ООО «А»"_s});
    QCOMPARE(dicts.prioritety, (QStringList{u"Срочно"_s, u"Срочно"_s}));
    QCOMPARE(dicts.proekty, (QStringList{u"24101"_s, u"24.5"_s}));
    QCOMPARE(dicts.payers, QStringList{u"ООО «КВИЛМО»"_s});
    // The answer has no specProekty key, which reads as an empty list. Employee names and currency
    // codes are filled by fetchSearchDicts, not by this call.
    QVERIFY(dicts.specProekty.isEmpty());
    QVERIFY(dicts.employeeNames.isEmpty());
    QVERIFY(dicts.currencyCodes.isEmpty());
    const auto request = env.server.lastRequest(u"/supply/dicts"_s);
    QCOMPARE(request->queryValue(u"email"_s), u"a+b@quilmo.local"_s);
}

// An absent key is an empty list, but a key holding an object is a failure, and it takes the
// well-formed zakazchiki list down with it.
void TestDictApi::fetchDictsNonListFailsWhole()
{
    env.server.on("GET", u"/supply/dicts"_s,
                  Answer::json(QJsonObject{{u"zakazchiki"_s, QJsonArray{u"Производство"_s}},
                                           {u"specProekty"_s, QJsonObject{{u"a"_s, 1}}}}));
    QVERIFY(!await(ApiClient::fetchDicts()));
}

void TestDictApi::searchDictsLoadsBothAtOnce()
{
    // Both answers are held until both requests are in: loading one after the other would leave the second
    // request unsent (or the first one timed out, and its list empty).
    env.server.on("GET", u"/supply/dicts"_s,
                  Answer::json(QJsonObject{{u"postavshchiki"_s, QJsonArray{u"ООО «А»"_s}}}).held(u"dicts"_s));
    env.server.on(
        "GET", u"/supply/users"_s,
        Answer::json(QJsonObject{{u"users"_s, QJsonArray{employee(1, u"Олег"_s)}}}).held(u"users"_s));
    // The task is kept, not awaited, because both answers are still held. The check below needs it
    // to start on its own, and QTRY_VERIFY2 keeps the event loop running while the requests
    // arrive.
    auto task = ApiClient::fetchSearchDicts();
    QTRY_VERIFY2(env.server.heldCount(u"dicts"_s) == 1 && env.server.heldCount(u"users"_s) == 1,
                 "the two lists were not both asked for");
    env.server.release(u"dicts"_s);
    env.server.release(u"users"_s);
    const SearchDicts dicts = await(std::move(task));
    QCOMPARE(dicts.postavshchiki, QStringList{u"ООО «А»"_s});
    QCOMPARE(dicts.employeeNames, QStringList{u"Олег"_s});
    QCOMPARE(dicts.currencyCodes, Currency::codes());
}

// Eight users give six names: the blank one is dropped and " Ия " merges with "Ия". Sorting
// ignores case, so "ася" comes before "Борис", where a plain code-order sort would put the
// capitals first.
void TestDictApi::searchDictsEmployeeNames()
{
    env.server.on("GET", u"/supply/dicts"_s, Answer::json(QJsonObject{}));
    env.server.on(
        "GET", u"/supply/users"_s,
        Answer::json(QJsonObject{
            {u"users"_s, QJsonArray{employee(1, u"олег"_s), employee(2, u" Ия "_s), employee(3, u"Ия"_s),
                                    employee(4, u"   "_s), employee(5, u"Борис"_s), employee(6, u"Олег"_s),
                                    employee(7, u"Яна"_s), employee(8, u"ася"_s)}}}));
    const SearchDicts dicts = await(ApiClient::fetchSearchDicts());
    // Same name with spaces around is one entry; names differing in case are two, in their first order.
    QCOMPARE(dicts.employeeNames,
             (QStringList{u"ася"_s, u"Борис"_s, u"Ия"_s, u"олег"_s, u"Олег"_s, u"Яна"_s}));
}

void TestDictApi::searchDictsWithServerAway()
{
    // The path is the common beginning of /supply/dicts and /supply/users, so that both requests
    // are refused.
    FailingServer failing(env.server, "GET", u"/supply"_s, Failure::Refused);
    const SearchDicts dicts = await(ApiClient::fetchSearchDicts());
    QVERIFY(dicts.zakazchiki.isEmpty() && dicts.employeeNames.isEmpty());
    // The currency codes come from the program itself, so they are present even when neither list
    // arrived.
    QCOMPARE(dicts.currencyCodes, Currency::codes());
}

void TestDictApi::proektListReadsItems()
{
    env.server.on(
        "GET", u"/proekt/list"_s,
        Answer::json(QJsonObject{
            {u"items"_s,
             QJsonArray{QJsonObject{{u"id"_s, 5}, {u"num"_s, u"24-101"_s}, {u"subtype"_s, u"client"_s}}}}}));
    const QList<ProektItem> items = await(ApiClient::proektList()).value();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].num, u"24-101"_s);
    QVERIFY(items[0].isClient());
    QCOMPARE(env.server.lastRequest(u"/proekt/list"_s)->queryValue(u"email"_s), u"a+b@quilmo.local"_s);
}

// The rows show what a lookup ignores: letter case, ё against е, runs of spaces and the quotes,
// whatever their style. "АО «Сталь»" and "ао сталь" therefore share one key, and the later 540299
// replaces 540200. A supplier without an INN and an unknown one both give an empty text.
void TestDictApi::supplierIndex_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("inn");
    QTest::newRow("as the dictionary has it") << u"ООО  «Ёлкин и Партнёры»"_s << u"540100"_s;
    QTest::newRow("upper case, е for ё") << u"ООО ЕЛКИН И ПАРТНЕРЫ"_s << u"540100"_s;
    QTest::newRow("straight quotes, single spaces") << u"ооо \"Ёлкин и партнёры\""_s << u"540100"_s;
    QTest::newRow("later duplicate wins") << u"АО Сталь"_s << u"540299"_s;
    QTest::newRow("no INN") << u"ООО Без ИНН"_s << QString();
    QTest::newRow("unknown") << u"ООО Другое"_s << QString();
}

void TestDictApi::supplierIndex()
{
    QFETCH(QString, typed);
    QFETCH(QString, inn);
    env.server.on("GET", u"/dict/supplier"_s,
                  Answer::json(QJsonObject{
                      {u"items"_s, QJsonArray{supplier(1, u"ООО  «Ёлкин и Партнёры»"_s, u"540100"_s),
                                              supplier(2, u"АО «Сталь»"_s, u"540200"_s),
                                              supplier(3, u"ООО Без ИНН"_s, u""_s),
                                              supplier(4, u"ао сталь"_s, u"540299"_s)}}}));
    await(ApiClient::reloadSupplierInn());
    QCOMPARE(ApiClient::supplierInn(typed), inn);
}

// The INN leads each option but does not decide the order, hence 4, 3, 1, 2. The fourth supplier
// has " · " in its own name: sorting by what follows the last separator would use "юг" and move it
// behind "Бета". The supplier without an INN is left out.
void TestDictApi::supplierOptionsSortedWithoutNoInn()
{
    env.server.on("GET", u"/dict/supplier"_s,
                  Answer::json(QJsonObject{{u"items"_s, QJsonArray{supplier(1, u"ООО «Бета»"_s, u"2"_s),
                                                                   supplier(2, u"ооо «альфа»"_s, u"3"_s),
                                                                   supplier(3, u"Без ИНН"_s, u""_s),
                                                                   supplier(4, u"ООО «Альфа» · Юг"_s, u"1"_s),
                                                                   supplier(5, u"Zeta"_s, u"4"_s)}}}));
    await(ApiClient::reloadSupplierInn());
    // Sorted by the lower-cased name after the first " · ", in character-code order (Latin before Cyrillic).
    QCOMPARE(ApiClient::supplierInnOptions(), (QStringList{u"4 · Zeta"_s, u"3 · ооо «альфа»"_s,
                                                           u"1 · ООО «Альфа» · Юг"_s, u"2 · ООО «Бета»"_s}));
    // Nothing was loaded into this object; the supplierInn field is served from the shared index.
    SearchDicts dicts;
    QCOMPARE(dicts.forField(u"supplierInn"_s), ApiClient::supplierInnOptions());
}

void TestDictApi::supplierIndexEmptiedByFailedReload()
{
    env.server.on("GET", u"/dict/supplier"_s,
                  Answer::json(QJsonObject{{u"items"_s, QJsonArray{supplier(1, u"ООО «Бета»"_s, u"2"_s)}}}));
    await(ApiClient::reloadSupplierInn());
    // Proves that the index was filled; without this the empty results after the failed reload
    // would show nothing.
    QCOMPARE(ApiClient::supplierInn(u"ооо бета"_s), u"2"_s);
    // Replaces the route set above, so the second reload meets an error. Old entries must not
    // outlive it: the index is emptied, not kept.
    env.server.on("GET", u"/dict/supplier"_s, Answer::raw("oops", "text/plain", 500));
    await(ApiClient::reloadSupplierInn());
    QCOMPARE(ApiClient::supplierInn(u"ооо бета"_s), QString());
    QVERIFY(ApiClient::supplierInnOptions().isEmpty());
}

QTEST_GUILESS_MAIN(TestDictApi)
#include "tst_dict_api.moc"

/*
 * Runs the client's cost calls against a local server and the JSON readers on their own, and
 * checks which values or failures come out. Small helpers build the bodies of good answers, and
 * the data tables bend them one place at a time or replace them whole. A test that goes over the
 * network sets its route first, awaits the call and may then look at the request the server
 * recorded. Positions are read in two ways, from the parsed document and straight from the bytes,
 * and both readings have to agree.
 */
#include "core/net/api_json.h"
#include "finance/cost_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Makes the answer a type that a table column can hold. The macro specialises a template of Qt's,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The plus sign has to reach the request body as it is, which massPost compares byte for byte.
const auto kActor = u"director+1@quilmo.local"_s;

// Numbers come here both as JSON numbers and as text: planTotal "1250,5" has a decimal comma and
// reads as 1250.5, while errorCount "abc" is no number and reads as 0 without failing the project.
QJsonObject project()
{
    return {{u"id"_s, 7},
            {u"num"_s, u"24-101"_s},
            {u"numLabel"_s, u"№ 24-101"_s},
            {u"name"_s, u"Рама"_s},
            {u"customer"_s, u"ООО «Рога»"_s},
            {u"typeLabel"_s, u"Металлоконструкция"_s},
            {u"planTotal"_s, u"1250,5"_s},
            {u"factTotal"_s, 900},
            {u"rowCount"_s, 12},
            {u"errorCount"_s, u"abc"_s},
            {u"factTasks"_s, 3},
            {u"bySection"_s, QJsonArray{QJsonObject{{u"section"_s, u"sheet"_s},
                                                    {u"sectionLabel"_s, u"Листовой металл"_s},
                                                    {u"total"_s, 1000},
                                                    {u"rows"_s, 10},
                                                    {u"errors"_s, 1}}}}};
}

// An undefined fact leaves the key out altogether, which is a different case from a fact of the
// wrong type: the first is read as an empty fact, the second fails.
QJsonObject details(const QJsonValue &plans, const QJsonValue &fact)
{
    QJsonObject o{{u"ok"_s, true}, {u"plans"_s, plans}};
    if (!fact.isUndefined())
        o.insert(u"fact"_s, fact);
    return o;
}

// The plans' every field as texts, to hold two readings of one answer side by side.
QStringList fieldsOf(const QList<CostPlan> &plans)
{
    // Seventeen significant digits tell any two different doubles apart, so equal texts mean equal
    // numbers.
    const auto number = [](double value) { return QString::number(value, 'g', 17); };
    QStringList out;
    for (const CostPlan &p : plans) {
        // Of byNode only the number of entries goes into the list, while the positions and errors
        // below go in field by field.
        out << p.section << p.sectionLabel << p.stages << p.unit << number(p.byWeight) << number(p.total)
            << number(double(p.byNode.size()));
        for (const QList<CostRow> *list : {&p.rows, &p.errors}) {
            // The mark parts the positions from the errors. Without it a row that moved from the
            // end of one list to the start of the other would leave the texts the same.
            out << u"--"_s;
            for (const CostRow &r : *list)
                out << number(double(r.itemId)) << r.node << r.pp << r.designation << r.name << r.material
                    << r.thickness << number(r.qty) << number(r.mass) << r.kgSrc << number(r.base) << r.unit
                    << number(r.price) << number(r.sum) << r.error;
        }
    }
    return out;
}

} // namespace

class TestCostApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each row of a table too, so lastRequest cannot return a request left by an
    // earlier case.
    void init() { env.server.clearRequests(); }
    void projectsReadEveryField();
    void projectsFail_data();
    void projectsFail();
    void planDefaults();
    void byWeightOnlyFalseIsFalse_data();
    void byWeightOnlyFalseIsFalse();
    void detailsRead();
    void detailsFail_data();
    void detailsFail();
    void detailsFromBytesAsWhole_data();
    void detailsFromBytesAsWhole();
    void errorTexts_data();
    void errorTexts();
    void titles();
    void massPost_data();
    void massPost();

private:
    // The short time-out lets the rows where the server gives no answer fail quickly.
    TestEnv env{400ms};
};

void TestCostApi::projectsReadEveryField()
{
    // The second element is an empty object. It still counts as a project, with default values, so
    // the list has two entries.
    env.server.on("GET", u"/cost/projects"_s,
                  Answer::json(QJsonObject{{u"projects"_s, QJsonArray{project(), QJsonObject{}}}}));
    const auto result = await(ApiClient::costProjects());
    QVERIFY(result);
    QCOMPARE(result->size(), 2);
    const CostProject &p = result->at(0);
    QCOMPARE(p.id, 7);
    QCOMPARE(p.num, u"24-101"_s);
    QCOMPARE(p.numLabel, u"№ 24-101"_s);
    QCOMPARE(p.name, u"Рама"_s);
    QCOMPARE(p.customer, u"ООО «Рога»"_s);
    QCOMPARE(p.typeLabel, u"Металлоконструкция"_s);
    QCOMPARE(p.planTotal, 1250.5);
    QCOMPARE(p.factTotal, 900.0);
    QCOMPARE(p.rowCount, 12);
    QCOMPARE(p.errorCount, 0);
    QCOMPARE(p.bySection.size(), 1);
    QCOMPARE(p.bySection[0].sectionLabel, u"Листовой металл"_s);
    QCOMPARE(p.bySection[0].total, 1000.0);
    QCOMPARE(result->at(1).num, QString());
    const auto request = env.server.lastRequest(u"/cost/projects"_s);
    QVERIFY(request);
    // The list is asked for without any query parameters.
    QVERIFY(request->query.isEmpty());

    // No list at all is an empty list, not a failure.
    env.server.on("GET", u"/cost/projects"_s, Answer::json(QJsonObject{{u"projects"_s, QJsonValue::Null}}));
    const auto none = await(ApiClient::costProjects());
    QVERIFY(none);
    QVERIFY(none->isEmpty());
}

void TestCostApi::projectsFail_data()
{
    QTest::addColumn<Answer>("answer");
    // The body alone would read well, so it is the status that makes this load fail.
    QTest::newRow("status 500") << Answer::json(QJsonObject{{u"projects"_s, QJsonArray{project()}}}, 500);
    QTest::newRow("html") << Answer::raw("<html>502</html>", "text/html");
    QTest::newRow("projects an object") << Answer::json(QJsonObject{{u"projects"_s, project()}});
    // One element of the wrong type fails the whole list; the good project before it is not
    // returned alone.
    QTest::newRow("an element a text")
        << Answer::json(QJsonObject{{u"projects"_s, QJsonArray{project(), u"x"_s}}});
    QJsonObject badSections = project();
    // Replaces the good sections with a list holding a bare number. The fault lies two levels down
    // and still fails the whole answer.
    badSections.insert(u"bySection"_s, QJsonArray{1});
    QTest::newRow("a section total a number")
        << Answer::json(QJsonObject{{u"projects"_s, QJsonArray{badSections}}});
    QTest::newRow("no answer") << Answer::none();
}

void TestCostApi::projectsFail()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/cost/projects"_s, answer);
    QVERIFY(!await(ApiClient::costProjects()));
}

void TestCostApi::planDefaults()
{
    // An empty object gives a usable plan: the sheet section with its label, kilograms as the unit
    // and counting by weight.
    const CostPlan plan = CostPlan::fromJson({});
    QCOMPARE(plan.section, u"sheet"_s);
    QCOMPARE(plan.sectionLabel, u"Листовой металл"_s);
    QCOMPARE(plan.unit, u"кг"_s);
    QVERIFY(plan.byWeight);
    QCOMPARE(CostRow::fromJson({}).unit, u"кг"_s);
    QCOMPARE(CostNode::fromJson({}).unit, u"кг"_s);
    const CostFact fact = CostFact::empty();
    QCOMPARE(fact.total, 0.0);
    QCOMPARE(fact.common, 0.0);
    QVERIFY(fact.byNode.isEmpty() && fact.tasks.isEmpty());
}

// The two flags lean opposite ways when the value is not a JSON boolean. byWeight is off only for
// a real false and partial is on only for a real true, so null, 0 and the texts "false" and "true"
// all give true for the first and false for the second.
void TestCostApi::byWeightOnlyFalseIsFalse_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("byWeight");
    QTest::addColumn<bool>("partial");
    QTest::newRow("false") << QJsonValue(false) << false << false;
    QTest::newRow("true") << QJsonValue(true) << true << true;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true << false;
    QTest::newRow("0") << QJsonValue(0) << true << false;
    QTest::newRow("text false") << QJsonValue(u"false"_s) << true << false;
    QTest::newRow("text true") << QJsonValue(u"true"_s) << true << false;
}

void TestCostApi::byWeightOnlyFalseIsFalse()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, byWeight);
    QFETCH(bool, partial);
    QCOMPARE(CostPlan::fromJson({{u"byWeight"_s, value}}).byWeight, byWeight);
    QCOMPARE(CostFactTask::fromJson({{u"partial"_s, value}}).partial, partial);
}

void TestCostApi::detailsRead()
{
    // Each odd value has its own expectation below: pp is a number but is kept as the text "3",
    // qty "2,5" becomes 2.5, and mass 1e308 has to come through without overflow.
    const QJsonObject row{{u"itemId"_s, 41},      {u"node"_s, u"Рама"_s},     {u"pp"_s, 3},
                          {u"qty"_s, u"2,5"_s},   {u"mass"_s, 1e308},         {u"kgSrc"_s, u"manual"_s},
                          {u"price"_s, 95.5},     {u"error"_s, u"bad_sum"_s}, {u"kg"_s, 12},
                          {u"nodeCode"_s, u"1"_s}};
    // The same row stands among the positions and among the errors, as the two lists are read
    // apart from each other.
    const QJsonObject plan{{u"section"_s, u"fastener"_s},
                           {u"sectionLabel"_s, u"Метизы"_s},
                           {u"unit"_s, u"шт"_s},
                           {u"byWeight"_s, false},
                           {u"total"_s, 10},
                           {u"rows"_s, QJsonArray{row}},
                           {u"errors"_s, QJsonArray{row}},
                           {u"byNode"_s, QJsonArray{QJsonObject{{u"node"_s, u"Рама"_s}}}}};
    const QJsonObject fact{
        {u"total"_s, 500},
        {u"common"_s, 20},
        {u"byNode"_s, QJsonArray{QJsonObject{{u"node"_s, u"Рама"_s}, {u"sum"_s, 480}, {u"tasks"_s, 2}}}},
        {u"tasks"_s, QJsonArray{QJsonObject{{u"quilmoNum"_s, -1}, {u"share"_s, 50}, {u"partial"_s, true}}}}};
    // The second plan is an empty object, which has to stay in the list and take the default
    // section.
    env.server.on("GET", u"/cost/project/7"_s, Answer::json(details(QJsonArray{plan, QJsonObject{}}, fact)));
    const auto read = await(ApiClient::costProjectDetails(7));
    QVERIFY(read);
    QCOMPARE(read->plans.size(), 2);
    const CostPlan &p = read->plans[0];
    QVERIFY(!p.byWeight);
    QCOMPARE(p.unit, u"шт"_s);
    QCOMPARE(p.rows[0].itemId, 41);
    QCOMPARE(p.rows[0].pp, u"3"_s);
    QCOMPARE(p.rows[0].qty, 2.5);
    QCOMPARE(p.rows[0].mass, 1e308);
    QCOMPARE(p.errors.size(), 1);
    QCOMPARE(p.byNode[0].node, u"Рама"_s);
    QCOMPARE(read->plans[1].section, u"sheet"_s);
    QCOMPARE(read->fact.total, 500.0);
    QCOMPARE(read->fact.common, 20.0);
    QCOMPARE(read->fact.byNode[0].tasks, 2);
    // A negative number is kept as it came, not turned into zero.
    QCOMPARE(read->fact.tasks[0].quilmoNum, -1);
    QVERIFY(read->fact.tasks[0].partial);

    // ok and no fact: an empty fact.
    env.server.on("GET", u"/cost/project/8"_s, Answer::json(details(QJsonArray{}, QJsonValue::Undefined)));
    const auto bare = await(ApiClient::costProjectDetails(8));
    QVERIFY(bare);
    QVERIFY(bare->plans.isEmpty());
    QCOMPARE(bare->fact.total, 0.0);
    QVERIFY(bare->fact.tasks.isEmpty());
}

void TestCostApi::detailsFail_data()
{
    QTest::addColumn<Answer>("answer");
    // The plans are a good empty list here, so the refusal comes from ok alone.
    QTest::newRow("ok false") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"plans"_s, QJsonArray{}}});
    QTest::newRow("ok text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}});
    // Both have to be right, the status and ok: this body says ok is true and the read still
    // fails.
    QTest::newRow("status 500") << Answer::json(details(QJsonArray{}, QJsonObject{}), 500);
    QTest::newRow("a plan a text") << Answer::json(details(QJsonArray{u"x"_s}, QJsonObject{}));
    QTest::newRow("plans an object") << Answer::json(details(QJsonObject{}, QJsonObject{}));
    // A number in place of one position fails the whole read, not just that position or its plan.
    QTest::newRow("a row a number") << Answer::json(
        details(QJsonArray{QJsonObject{{u"rows"_s, QJsonArray{1}}}}, QJsonObject{}));
    // The fact may be left out, as detailsRead shows, but one that is given has to be an object.
    QTest::newRow("fact a list") << Answer::json(details(QJsonArray{}, QJsonArray{}));
    QTest::newRow("fact tasks an object")
        << Answer::json(details(QJsonArray{}, QJsonObject{{u"tasks"_s, QJsonObject{}}}));
    QTest::newRow("html") << Answer::raw("<html></html>", "text/html");
    QTest::newRow("no answer") << Answer::none();
}

void TestCostApi::detailsFail()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/cost/project/9"_s, answer);
    QVERIFY(!await(ApiClient::costProjectDetails(9)));
}

void TestCostApi::detailsFromBytesAsWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The row is made hard for a reader that works on bytes: an escaped letter next to plain
    // UTF-8, a null, a number with an exponent, and an unknown key whose nested value holds an
    // escaped quote. Miscounting that quote would put the end of the object in the wrong place.
    const QByteArray row = R"({"itemId":41,"node":"Рама","pp":3,"designation":"К\u0416-1","qty":"2,5",)"
                           R"("mass":1e308,"kgSrc":"manual","base":null,"unit":"шт","price":95.5,"sum":-12,)"
                           R"("error":"bad_sum","extra":{"a":[1,"\""]}})";
    // The id is text here and most keys are missing, so the defaults of both readings are compared
    // as well.
    const QByteArray plain = R"({"itemId":"7","name":"Лист","material":"Ст3","thickness":6})";
    QTest::newRow("positions and errors")
        << R"({"ok":true,"plans":[{"section":"sheet","total":4.5e7,"rows":[)" + row + "," + plain +
               R"(],"errors":[)" + row + R"(],"byNode":[{"node":"Рама"}]}],"fact":{}})";
    // Here ok comes after the plans and there are spaces between the tokens, so the reading may
    // rely neither on the order of keys nor on compact JSON.
    QTest::newRow("two plans, spaces between") << " { \"plans\" : [ { \"rows\" : [ " + plain +
                                                      " ] , \"errors\" : [ ] } , {\"unit\":\"шт\","
                                                      "\"rows\":[" +
                                                      row + "],\"errors\":[]} ] , \"ok\" : true } ";
    // Which of the two names wins is not spelled out here; both readings have to choose the same
    // one.
    QTest::newRow("a key given twice")
        << QByteArray(R"({"plans":[{"rows":[{"name":"a","name":"b"}],"errors":[]}]})");
    QTest::newRow("no errors list") << R"({"plans":[{"rows":[)" + row + "]}]}";
    QTest::newRow("no plans") << QByteArray(R"({"ok":true})");
    // In this row and the next the JSON itself is well formed and a value has the wrong type. The
    // read as a whole still has to give a result, with its payload judged as the whole document
    // judges it.
    QTest::newRow("a position a number") << QByteArray(R"({"plans":[{"rows":[1],"errors":[]}]})");
    QTest::newRow("nodes a text") << QByteArray(R"({"plans":[{"rows":[],"errors":[],"byNode":"x"}]})");
}

// Positions read straight from the answer's bytes are the ones the whole document gives.
void TestCostApi::detailsFromBytesAsWhole()
{
    QFETCH(QByteArray, bytes);
    const std::optional<QJsonObject> whole = Api::parseObject(bytes);
    QVERIFY(whole);
    const auto plans = CostLists::plans(whole->value(u"plans"));
    const auto read = CostLists::details(bytes);
    QVERIFY(read);
    // The payload may be absent only where the plans read from the whole document are absent too.
    // Then there are no fields to compare, and the check of ok below still applies.
    QCOMPARE(read->payload.has_value(), plans.has_value());
    if (plans)
        QCOMPARE(fieldsOf(*read->payload), fieldsOf(*plans));
    // Some rows carry no ok at all. Both sides are then undefined, which counts as equal.
    QCOMPARE(read->answer.value(u"ok"), whole->value(u"ok"));
}

void TestCostApi::errorTexts_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("bad_sum") << u"bad_sum"_s << u"кг"_s
                             << u"Нет суммы масс в тех.карте — введите вручную, кг"_s;
    // For no_price the unit chooses what the text names: a part bought by the piece goes by its
    // name, one bought by weight by its material and thickness.
    QTest::newRow("no_price by piece") << u"no_price"_s << u"шт"_s << u"Нет закупочной цены на «Болт М12»"_s;
    QTest::newRow("no_price by weight") << u"no_price"_s << u"кг"_s << u"Нет закупочной цены на Ст3 16 мм"_s;
    QTest::newRow("no_material") << u"no_material"_s << u"кг"_s << u"В тех.карте не указан материал"_s;
    QTest::newRow("no_name") << u"no_name"_s << u"кг"_s << u"В тех.карте нет наименования"_s;
    QTest::newRow("bad_qty") << u"bad_qty"_s << u"кг"_s << u"В тех.карте не указано количество"_s;
    QTest::newRow("no_thickness") << u"no_thickness"_s << u"кг"_s << u"В тех.карте не указана толщина"_s;
    // An unknown code gives the same empty text as no error, so the raw code is never shown.
    QTest::newRow("unknown") << u"other"_s << u"кг"_s << QString();
    QTest::newRow("none") << QString() << u"кг"_s << QString();
}

void TestCostApi::errorTexts()
{
    QFETCH(QString, error);
    QFETCH(QString, unit);
    QFETCH(QString, text);
    // These fields are the same for all rows of the table, so a difference in the text can come
    // only from the code or the unit.
    CostRow row;
    row.error = error;
    row.unit = unit;
    row.name = u"Болт М12"_s;
    row.material = u"Ст3"_s;
    row.thickness = u"16"_s;
    QCOMPARE(row.errorText(), text);
}

void TestCostApi::titles()
{
    // The code goes before the name with a dot between them. Without a code the name stands alone,
    // with no dot left over, and a code sent as the number 2 is shown as text.
    QCOMPARE(CostNode::fromJson({{u"node"_s, u"Рама"_s}, {u"nodeCode"_s, u"01"_s}}).title(), u"01 · Рама"_s);
    QCOMPARE(CostNode::fromJson({{u"node"_s, u"Рама"_s}}).title(), u"Рама"_s);
    QCOMPARE(CostFactNode::fromJson({{u"node"_s, u"Рама"_s}, {u"nodeCode"_s, 2}}).title(), u"2 · Рама"_s);
}

void TestCostApi::massPost_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("ok") << okAnswer() << true;
    // For a save the flag in the body decides, not the status: an answer of 500 that says ok is
    // true counts as saved. Loading the projects or the details is stricter and fails on that
    // status.
    QTest::newRow("status 500 with ok true") << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << true;
    QTest::newRow("ok false") << refusal(u"forbidden"_s) << false;
    // A missing ok is a refusal, so a body of {} never passes for a save.
    QTest::newRow("no ok") << Answer::json(QJsonObject{}) << false;
    QTest::newRow("html") << Answer::raw("<html></html>", "text/html", 200) << false;
    QTest::newRow("no answer") << Answer::none() << false;
}

void TestCostApi::massPost()
{
    QFETCH(Answer, answer);
    QFETCH(bool, saved);
    env.server.on("POST", u"/cost/item/41/mass"_s, answer);
    QCOMPARE(await(ApiClient::costSetMass(testFlight(QStringLiteral("cost.item.mass")), 41, kActor, 12.5))
                 .has_value(),
             saved);
    // The request is checked for the failing rows too, since what is sent must not depend on the
    // answer.
    const auto request = env.server.lastRequest(u"/cost/item/41/mass"_s);
    QVERIFY(request);
    // The bytes are compared as they are, so the order of keys matters. QJsonObject sorts its keys
    // and would put actorEmail before kg.
    QCOMPARE(request->body, QByteArray(R"({"kg":12.5,"actorEmail":"director+1@quilmo.local"})"));
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
}

// No widgets are used, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestCostApi)
#include "tst_cost_api.moc"

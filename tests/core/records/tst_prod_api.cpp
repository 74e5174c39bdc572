#include "core/records/prod_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

class TestProdApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void supplyTaskItems();
    void supplyTaskItemsEmptyOnFailure_data();
    void supplyTaskItemsEmptyOnFailure();

private:
    TestEnv env;
};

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
    const QList<ProdItem> read = await(ApiClient::prodSupplyTaskItems(12));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read[0].name, u"Косынка"_s);
    QCOMPARE(read[0].qty, 2.5);
    QCOMPARE(read[0].thickness, u"10"_s);
    QCOMPARE(read[0].dxfId, 101);
}

void TestProdApi::supplyTaskItemsEmptyOnFailure_data()
{
    QTest::addColumn<Answer>("answer");
    const QJsonArray one{QJsonObject{{u"name"_s, u"x"_s}}};
    QTest::newRow("status 500") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, one}}, 500);
    QTest::newRow("ok false") << refusal(u"bad_id"_s, {{u"items"_s, one}});
    QTest::newRow("not an object list") << okAnswer({{u"items"_s, QJsonArray{1}}});
    QTest::newRow("never answers") << Answer::none();
}

void TestProdApi::supplyTaskItemsEmptyOnFailure()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/prod/supply-task/12/items"_s, answer);
    QVERIFY(await(ApiClient::prodSupplyTaskItems(12)).isEmpty());
}

QTEST_GUILESS_MAIN(TestProdApi)
#include "tst_prod_api.moc"

/*
 * Checks how ApiClient::supplierPots() turns the answer of a local test server into SupplierPot
 * records. Each test sets the answer for one path, waits for the call and looks at the result,
 * where an empty list and a failed read must stay distinct.
 */
#include "core/records/supplier_pot.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// Lets an answer be stored in a QVariant, which is how a test data column hands it to QFETCH.
Q_DECLARE_METATYPE(LocalServer::Answer)

class TestSupplierPot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsPots();
    void noListIsEmpty();
    void failedRead_data();
    void failedRead();

private:
    TestEnv env;
};

void TestSupplierPot::readsPots()
{
    // Amounts come as text with a comma or as numbers, and a balance may be negative. The empty
    // object still counts as a pot, with its fields at their defaults.
    const QJsonArray pots{QJsonObject{{u"key"_s, u"p1"_s},
                                      {u"supplier"_s, u"ООО «Металл»"_s},
                                      {u"toppedUp"_s, u"1000,5"_s},
                                      {u"spent"_s, 2500},
                                      {u"inWork"_s, u"3"_s},
                                      {u"balance"_s, -1500}},
                          QJsonObject{}};
    env.server.on("GET", u"/supply/pots"_s, okAnswer({{u"pots"_s, pots}}));
    const auto answer = await(ApiClient::supplierPots());
    QVERIFY(answer);
    const QList<SupplierPot> &read = *answer;
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].key, u"p1"_s);
    QCOMPARE(read[0].supplier, u"ООО «Металл»"_s);
    QCOMPARE(read[0].toppedUp, 1000.5);
    QCOMPARE(read[0].spent, 2500.0);
    QCOMPARE(read[0].inWork, 3);
    QCOMPARE(read[0].balance, -1500.0);
    QCOMPARE(read[1].key, QString());
    QVERIFY(!read[1].balance.isKnown()); // no balance sent is no balance of 0
}

void TestSupplierPot::noListIsEmpty()
{
    // An accepted answer without the pots key is a good read of no pots, not a failure.
    env.server.on("GET", u"/supply/pots"_s, okAnswer());
    const auto answer = await(ApiClient::supplierPots());
    QVERIFY(answer);
    QVERIFY(answer->isEmpty());
}

// An outage must never read as "no balances".
void TestSupplierPot::failedRead_data()
{
    QTest::addColumn<Answer>("answer");
    // The refusal carries a list as well, so a reader that looked at pots before ok would wrongly
    // succeed.
    QTest::newRow("ok false") << refusal(u"no_permission"_s, {{u"pots"_s, QJsonArray{QJsonObject{}}}});
    QTest::newRow("ok missing") << Answer::json(QJsonObject{{u"pots"_s, QJsonArray{QJsonObject{}}}});
    QTest::newRow("pots an object") << okAnswer({{u"pots"_s, QJsonObject{{u"key"_s, u"p1"_s}}}});
    // One odd element fails the whole read instead of giving a shorter list.
    QTest::newRow("pots with a number") << okAnswer({{u"pots"_s, QJsonArray{QJsonObject{}, 5}}});
    QTest::newRow("html page") << Answer::raw("<html/>", "text/html", 502);
    QTest::newRow("never answers") << Answer::none();
}

void TestSupplierPot::failedRead()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/supply/pots"_s, answer);
    QVERIFY(!await(ApiClient::supplierPots()));
}

QTEST_GUILESS_MAIN(TestSupplierPot)
#include "tst_supplier_pot.moc"

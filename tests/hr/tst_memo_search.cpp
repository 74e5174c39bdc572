#include "hr/memo_search.h"

#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestMemoSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
};

void TestMemoSearch::matches_data()
{
    QTest::addColumn<QJsonObject>("memo");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    const QJsonObject premium{{u"kind"_s, u"premium"_s},
                              {u"empFio"_s, u"Петров Пётр"_s},
                              {u"empDept"_s, u"Сварка"_s},
                              {u"reason"_s, u"за план"_s},
                              {u"amount"_s, 1500.5},
                              {u"createdBy"_s, u"HR@q"_s},
                              {u"names"_s, QJsonObject{{u"hr@q"_s, u"Кадровик Анна"_s}}}};
    const QJsonObject rate{{u"kind"_s, u"rate_up"_s}, {u"newRate"_s, 87500}, {u"status"_s, u"returned"_s}};
    QTest::newRow("empty query") << premium << u"  "_s << true;
    QTest::newRow("name with capitals and blanks") << premium << u" ПЕТРОВ "_s << true;
    QTest::newRow("department") << premium << u"свар"_s << true;
    QTest::newRow("reason") << premium << u"план"_s << true;
    QTest::newRow("kind title") << premium << u"премировании"_s << true;
    QTest::newRow("status label") << rate << u"доработку"_s << true;
    QTest::newRow("amount as shown") << premium << u"1 500,50"_s << true;
    QTest::newRow("500 in the amount") << premium << u"500"_s << true;
    QTest::newRow("new rate as shown") << rate << u"87 500"_s << true;
    QTest::newRow("digits split by the thousands blank") << rate << u"87500"_s << false;
    QTest::newRow("author's display name") << premium << u"анна"_s << true;
    QTest::newRow("author's e-mail hidden by the name") << premium << u"hr@q"_s << false;
    QTest::newRow("author without a name") << rate << u"@"_s << false;
    QTest::newRow("no texts across fields") << premium << u"петр сварка"_s << false;
    QTest::newRow("nothing") << premium << u"слесарь"_s << false;
}

void TestMemoSearch::matches()
{
    QFETCH(QJsonObject, memo);
    QFETCH(QString, query);
    QFETCH(bool, found);
    QCOMPARE(memoMatches(memoSearchTexts(HrMemo::fromJson(memo)), memoSearchNeedle(query)), found);
}

QTEST_MAIN(TestMemoSearch)
#include "tst_memo_search.moc"

/*
 * Checks how hrVisible() filters and sorts the staff register. Each row of visible_data() pairs
 * one filter with the ids expected from a fixed list of six people, so a row states both who stays
 * and in what order. The rows share that list, and changing one person can shift the expected ids
 * of many rows. A separate test covers ties.
 */
#include "hr/hr_visible.h"

#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(HrRegisterFilter)

namespace {

HrEmployee person(qint64 id, const QString &fio, const QString &dept = {}, const QString &tab = {},
                  int level = 0, const QString &position = {}, const QString &phone = {},
                  const QString &status = u"active"_s)
{
    HrEmployee e;
    e.id = id;
    e.fio = fio;
    e.dept = dept;
    e.tabNum = tab;
    e.positionLevel = level;
    e.position = position;
    e.phone = phone;
    e.status = status;
    return e;
}

// Ids of the records in the order they come.
QList<qint64> ids(const QList<HrEmployee> &records)
{
    QList<qint64> out;
    for (const HrEmployee &e : records)
        out << e.id;
    return out;
}

const QList<HrEmployee> &staff()
{
    // Ids 3 and 5 have no department, one as a blank and one as an empty text. Ids 3 and 4 have
    // tab numbers that do not read as numbers, and 5 and 6 differ in name only by case.
    static const QList<HrEmployee> list{
        person(1, u"Яковлев Яков"_s, u"УТО"_s, u"120"_s, 1, u"Слесарь"_s),
        person(2, u"Ёлкин Ёж"_s, u"АСУП"_s, u"7"_s, 5, u"Директор"_s),
        person(3, u"Андреев Андрей"_s, u" "_s, u""_s, 0, u"Маляр"_s, u"+7 913 512"_s),
        person(4, u"Борисов Борис"_s, u"УТО"_s, u"Б/Н"_s, 3, u"Инженер"_s),
        person(5, u"Иванов Иван"_s, u""_s, u"2"_s, 4, u"Мастер"_s, {}, u"fired"_s),
        person(6, u"иванов иван"_s, u"асуп"_s, u"10"_s, 2, u"Бухгалтер"_s),
    };
    return list;
}

} // namespace

class TestHrVisible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visible_data();
    void visible();
    void equalRecordsKeepOrder();
};

void TestHrVisible::visible_data()
{
    QTest::addColumn<HrRegisterFilter>("filter");
    QTest::addColumn<QList<qint64>>("expected");
    const auto f = [](QString search, bool withoutDept, QString dept, QString sort) {
        return HrRegisterFilter{search, withoutDept, dept, sort};
    };
    QTest::newRow("level: 5 4 3 2 1 then none")
        << f({}, false, {}, u"level"_s) << QList<qint64>{2, 5, 4, 6, 1, 3};
    QTest::newRow("fio: code units, ё after я, case folded")
        << f({}, false, {}, u"fio"_s) << QList<qint64>{3, 4, 5, 6, 1, 2};
    // The order is by number, not by text: 3 and 4 count as 0 and go by name, then tabs 2, 7, 10
    // and 120 give 5, 2, 6, 1.
    QTest::newRow("tab: unreadable and empty first as 0, by name")
        << f({}, false, {}, u"tab"_s) << QList<qint64>{3, 4, 5, 2, 6, 1};
    // Case is folded here but blanks are not trimmed: the empty department of 5 comes before the
    // single blank of 3, although Андреев precedes Иванов. 6 and 2 share one department, so the
    // name decides.
    QTest::newRow("dept then fio") << f({}, false, {}, u"dept"_s) << QList<qint64>{5, 3, 6, 2, 4, 1};
    QTest::newRow("digits 12 find tab 120 and a phone")
        << f(u"12"_s, false, {}, u"fio"_s) << QList<qint64>{3, 1};
    QTest::newRow("blank query filters nothing")
        << f(u"   "_s, false, {}, u"fio"_s) << QList<qint64>{3, 4, 5, 6, 1, 2};
    QTest::newRow("query is case-insensitive")
        << f(u" ИВАНОВ "_s, false, {}, u"fio"_s) << QList<qint64>{5, 6};
    QTest::newRow("department exact") << f({}, false, u"УТО"_s, u"fio"_s) << QList<qint64>{4, 1};
    QTest::newRow("without department, dismissed too") << f({}, true, {}, u"fio"_s) << QList<qint64>{3, 5};
    QTest::newRow("both filters: nobody") << f({}, true, u"УТО"_s, u"fio"_s) << QList<qint64>{};
}

void TestHrVisible::visible()
{
    QFETCH(HrRegisterFilter, filter);
    QFETCH(QList<qint64>, expected);
    QCOMPARE(ids(hrVisible(staff(), filter)), expected);
}

void TestHrVisible::equalRecordsKeepOrder()
{
    // The ids descend, so a sort that broke ties by id would give 7, 8, 9 and fail.
    const QList<HrEmployee> same{person(9, u"Петров"_s), person(8, u"Петров"_s), person(7, u"Петров"_s)};
    QCOMPARE(ids(hrVisible(same, HrRegisterFilter{.sortKey = u"fio"_s})), (QList<qint64>{9, 8, 7}));
}

QTEST_GUILESS_MAIN(TestHrVisible)
#include "tst_hr_visible.moc"

/*
 * Feeds a series of read outcomes into one AdminListRead and checks what is left after the last. A
 * success replaces the rows, even with none; a failure keeps them, and take() reports it only if
 * an earlier read had succeeded.
 */
#include "admin/admin_list_read.h"

#include <QtTest>

// A read's outcome: nothing (a failed read) or the rows it brought.
using Read = std::optional<QList<int>>;

// The error stays empty, as no check here looks at its details.
Api::Result<QList<int>> resultOf(const Read &read)
{
    if (!read)
        return Api::fail({});
    return *read;
}

class TestAdminListRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void take_data();
    void take();
};

void TestAdminListRead::take_data()
{
    QTest::addColumn<QList<Read>>("reads");
    QTest::addColumn<bool>("reportsFailure"); // what the last read answers
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QList<int>>("entries");

    QTest::newRow("first read succeeds")
        << QList<Read>{QList<int>{1, 2}} << false << true << QList<int>{1, 2};
    QTest::newRow("first read fails quietly: the list's place tells it")
        << QList<Read>{std::nullopt} << false << false << QList<int>{};
    QTest::newRow("a failed reload keeps the rows and is told")
        << QList<Read>{QList<int>{1, 2}, std::nullopt} << true << true << QList<int>{1, 2};
    QTest::newRow("an empty answer is a success that empties the list")
        << QList<Read>{QList<int>{1}, QList<int>{}} << false << true << QList<int>{};
    QTest::newRow("a success after a failure replaces the rows")
        << QList<Read>{QList<int>{1}, std::nullopt, QList<int>{3}} << false << true << QList<int>{3};
}

void TestAdminListRead::take()
{
    QFETCH(QList<Read>, reads);
    QFETCH(bool, reportsFailure);
    QFETCH(bool, loaded);
    QFETCH(QList<int>, entries);

    AdminListRead<int> list;
    // A fresh list already counts as loading, before its first read.
    QVERIFY(list.loading);
    bool answer = false;
    for (const Read &read : reads) {
        // Raised again before each read, so that the check below shows take() lowering it after
        // successes and failures alike.
        list.loading = true;
        answer = list.take(resultOf(read));
        QVERIFY(!list.loading);
    }
    QCOMPARE(answer, reportsFailure);
    QCOMPARE(list.loaded, loaded);
    QCOMPARE(list.entries, entries);
}

QTEST_GUILESS_MAIN(TestAdminListRead)
#include "tst_admin_list_read.moc"

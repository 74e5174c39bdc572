#include "core/ui/load_state_page.h"
#include "core/ui/read_state.h"

#include <QLabel>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

// A list read's outcome: nothing (a failed read) or the rows it brought.
using ListRead = std::optional<QList<int>>;

// The one state a screen draws a read from: a failure never replaces a value shown, and before any value
// there is nothing to draw but the failure.
class TestReadState : public QObject
{
    Q_OBJECT

private:
    using Stage = ReadStatus::Stage;

    static Api::Failure failure(Api::FailureKind kind = Api::FailureKind::NoAnswer)
    {
        return {.kind = kind, .words = u"Нет связи с сервером."_s};
    }

private Q_SLOTS:
    // Each step of a screen's reads, and the stage and value it leaves.
    void stages()
    {
        ReadState<int> read;
        QCOMPARE(read.stage(), Stage::Reading);
        QVERIFY(!read.hasValue());

        QCOMPARE(read.take(Api::fail(failure())), Stage::FailedFirst);
        QVERIFY(!read.hasValue());
        QCOMPARE(read.failure().words, u"Нет связи с сервером."_s);

        QCOMPARE(read.take(18), Stage::Shown);
        QCOMPARE(read.value(), 18);
        QVERIFY(!read.failed());

        QCOMPARE(read.take(Api::fail(failure(Api::FailureKind::Refused))), Stage::FailedRefresh);
        QCOMPARE(read.value(), 18); // kept, never a default
        QVERIFY(read.failure().answered());

        QCOMPARE(read.take(7), Stage::Shown);
        QCOMPARE(read.value(), 7);

        read.forget(); // another subject: nothing of the old one is drawn
        QCOMPARE(read.stage(), Stage::Reading);
        QCOMPARE(read.take(Api::fail(failure())), Stage::FailedFirst);
    }

    // A read asked for: a retry before anything was shown reads again instead of staying failed; a refresh
    // keeps the value and the failure said beside it until its answer; a screen that keeps the value in a
    // model of its own notes each outcome the same way.
    void askedAgain()
    {
        ReadState<int> read;
        // A read asked only when wanted is not out before it is asked, though nothing is shown yet.
        QVERIFY(read.underWay());
        QVERIFY(!read.pending());
        read.asked();
        QVERIFY(read.underWay());
        QVERIFY(read.pending());
        read.take(Api::fail(failure()));
        QVERIFY(!read.underWay());
        QVERIFY(!read.pending());
        read.asked();
        QCOMPARE(read.stage(), Stage::Reading);
        read.take(5);
        read.take(Api::fail(failure()));
        read.asked();
        QCOMPARE(read.stage(), Stage::FailedRefresh);
        QCOMPARE(read.value(), 5);

        ReadStatus model;
        model.asked();
        QCOMPARE(model.noteRead(Api::Result<int>(Api::fail(failure()))), Stage::FailedFirst);
        QCOMPARE(model.noteRead(Api::Result<int>(1)), Stage::Shown);
        QVERIFY(!model.underWay());
        QCOMPARE(model.noteRead(Api::Result<int>(Api::fail(failure()))), Stage::FailedRefresh);
        model.forget();
        QCOMPARE(model.stage(), Stage::Reading);
    }

    // A list read again and again: a failed reload keeps the rows and is a failed refresh; an empty answer
    // empties the list; a success after a failure replaces the rows.
    void listReads_data()
    {
        QTest::addColumn<QList<ListRead>>("reads");
        QTest::addColumn<int>("stage"); // the last read leaves
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("first read succeeds")
            << QList<ListRead>{QList<int>{1, 2}} << int(Stage::Shown) << QList<int>{1, 2};
        QTest::newRow("first read fails: no rows")
            << QList<ListRead>{std::nullopt} << int(Stage::FailedFirst) << QList<int>{};
        QTest::newRow("a failed reload keeps the rows") << QList<ListRead>{QList<int>{1, 2}, std::nullopt}
                                                        << int(Stage::FailedRefresh) << QList<int>{1, 2};
        QTest::newRow("an empty answer empties the list")
            << QList<ListRead>{QList<int>{1}, QList<int>{}} << int(Stage::Shown) << QList<int>{};
        QTest::newRow("a success after a failure replaces the rows")
            << QList<ListRead>{QList<int>{1}, std::nullopt, QList<int>{3}} << int(Stage::Shown)
            << QList<int>{3};
    }

    void listReads()
    {
        QFETCH(QList<ListRead>, reads);
        QFETCH(int, stage);
        QFETCH(QList<int>, rows);
        ReadState<QList<int>> list;
        Stage last = Stage::Reading;
        for (const ListRead &read : reads) {
            list.asked();
            QVERIFY(list.underWay());
            last = list.take(read ? Api::Result<QList<int>>(*read)
                                  : Api::Result<QList<int>>(Api::fail(failure())));
            QVERIFY(!list.underWay());
        }
        QCOMPARE(int(last), stage);
        QCOMPARE(list.hasValue() ? list.value() : QList<int>(), rows);
    }

    // The page shows what the stage allows: the spinner, the failure's words, or the content (or its hint)
    // that a failed refresh keeps.
    void pageFollowsTheStage_data()
    {
        QTest::addColumn<QList<int>>("reads"); // a value, or -1 for a failed read
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("failedText");
        using State = LoadStatePage::State;
        QTest::newRow("reading") << QList<int>{} << false << int(State::Loading) << QString();
        QTest::newRow("failed first")
            << QList<int>{-1} << false << int(State::Failed) << u"Нет связи с сервером."_s;
        QTest::newRow("shown") << QList<int>{3} << false << int(State::Content) << QString();
        QTest::newRow("shown empty") << QList<int>{0} << true << int(State::Empty) << QString();
        QTest::newRow("failed refresh") << QList<int>{3, -1} << false << int(State::Content) << QString();
        QTest::newRow("failed refresh of an empty list")
            << QList<int>{0, -1} << true << int(State::Empty) << QString();
    }

    void pageFollowsTheStage()
    {
        QFETCH(QList<int>, reads);
        QFETCH(bool, empty);
        QFETCH(int, state);
        QFETCH(QString, failedText);
        LoadStatePage page(new QLabel(u"content"_s), {.retryText = u"Повторить"_s});
        ReadState<int> read;
        for (int value : reads)
            read.take(value < 0 ? Api::Result<int>(Api::fail(failure())) : Api::Result<int>(value));
        page.showRead(read, empty, u"Пусто."_s);
        QCOMPARE(int(page.state()), state);
        if (!failedText.isEmpty())
            QCOMPARE(page.findChild<QLabel *>(u"error"_s)->text(), failedText);
    }
};

QTEST_MAIN(TestReadState)
#include "tst_read_state.moc"

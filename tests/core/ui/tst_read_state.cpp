#include "core/ui/load_state_page.h"
#include "core/ui/read_state.h"

#include <QLabel>
#include <QtTest>

using namespace Qt::StringLiterals;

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
        read.asked();
        QVERIFY(read.underWay());
        read.take(Api::fail(failure()));
        QVERIFY(!read.underWay());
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

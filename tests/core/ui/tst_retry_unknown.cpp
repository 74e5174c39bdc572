#include "core/net/action.h"
#include "core/ui/retry_unknown.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The ways a screen takes its flight.
enum class Way { One, Record, Records };
// What becomes of the question.
enum class Reply { SendAgain, No, ScreenGone };

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Reply)

// A screen takes an action's flight only through one way, and where the last sending was left unknown that
// way asks the person first: a yes takes it, a no (or no screen left to ask) takes nothing and leaves it
// unknown for the next start.
class TestRetryUnknown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asksBeforeSendingAgain_data();
    void asksBeforeSendingAgain();

private:
    TestEnv env;
};

void TestRetryUnknown::asksBeforeSendingAgain_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<Reply>("reply");

    QTest::newRow("one, send again") << Way::One << Reply::SendAgain;
    QTest::newRow("one, no") << Way::One << Reply::No;
    QTest::newRow("one, screen gone") << Way::One << Reply::ScreenGone;
    QTest::newRow("record, send again") << Way::Record << Reply::SendAgain;
    QTest::newRow("record, no") << Way::Record << Reply::No;
    QTest::newRow("records, send again") << Way::Records << Reply::SendAgain;
    QTest::newRow("records, no") << Way::Records << Reply::No;
}

void TestRetryUnknown::asksBeforeSendingAgain()
{
    QFETCH(Way, way);
    QFETCH(Reply, reply);

    // Each row its own records, so no row finds another's left unknown.
    const QString action = way == Way::Records ? u"supply.rework"_s : u"cash.add"_s;
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    const QStringList records =
        way == Way::Records ? QStringList{tag + u" a"_s, tag + u" b"_s} : QStringList{tag};
    {
        // Sent with no answer, and no read can tell.
        std::optional<Api::Flight> last = Api::Flight::TestSeam::take(action, records);
        QVERIFY(last);
        QCOMPARE(await(last->settle(nullptr, Api::Failure{}, {})), Api::Outcome::Unknown);
    }
    const Api::Flights &flights = Api::Flights::instance();
    QVERIFY(flights.leftUnknown({action, records.first()}));

    auto screen = std::make_unique<QWidget>();
    screen->show();
    QPointer<QWidget> asker = screen.get();
    if (reply == Reply::ScreenGone)
        screen.reset();
    QCoro::Task<std::optional<Api::Flight>> taking =
        way == Way::One      ? takeFlight(asker, {action, records.first()})
        : way == Way::Record ? takeRecordFlight(asker, {action, records.first()})
                             : takeRecordsFlight(asker, action, records);
    if (reply != Reply::ScreenGone) {
        QDialog *question = nullptr;
        QTRY_VERIFY((question = shownDialog()));
        QVERIFY(questionText(question).startsWith(u"Отправить ещё раз?"_s));
        QVERIFY(!flights.underWay({action, records.first()}));
        QVERIFY(
            pressDialogButton(question, reply == Reply::SendAgain ? u"Отправить ещё раз"_s : u"Отмена"_s));
    }
    const std::optional<Api::Flight> flight = await(std::move(taking));
    const bool taken = reply == Reply::SendAgain;
    QCOMPARE(bool(flight), taken);
    for (const QString &record : records) {
        QCOMPARE(flights.underWay({action, record}), taken);
        QCOMPARE(flights.leftUnknown({action, record}), !taken);
    }
    QVERIFY(!shownDialog());
}

QTEST_MAIN(TestRetryUnknown)
#include "tst_retry_unknown.moc"

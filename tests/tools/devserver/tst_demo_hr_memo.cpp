/*
 * Takes HR memos through the demo server: who may create, sign and delete them, which drafts are
 * refused, and the whole route from creation through return and correction to the last signature
 * and deletion. A final test checks that a level set for a position reaches the employees who hold
 * it. The slots share one demo and run in the order declared, so a memo accepted in one slot is
 * still listed in the next, and the route finds its own memo by id.
 */
#include "core/net/api_base.h"
#include "demo.h"
#include "hr/hr_api.h"
#include "hr/hr_staff_api.h"
#include "hr/memo_api.h"
#include "hr/position_levels_api.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const auto kHr = u"hr@quilmo.local"_s;
const auto kDirector = u"director@quilmo.local"_s;
const auto kAdmin = u"admin@quilmo.local"_s;

// Maps success to an empty string and reads error() only on a failure. One QCOMPARE then covers
// both outcomes, and a call that should have passed prints its refusal code.
template <typename T> QString errorOf(const Api::Result<T> &answer)
{
    return answer ? QString() : answer.error().code;
}

} // namespace

class TestDemoHrMemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void rightsAndSeed();
    void refusals_data();
    void refusals();
    void route();
    void levelsFollow();

private:
    // Asks for the staff list on each call and takes the fourth row; value() gives a default row,
    // not a crash, if the list is shorter.
    qint64 someone() { return await(HrApi::employees(kHr))->items.value(3).id; }

    TestEnv env;
};

void TestDemoHrMemo::rightsAndSeed()
{
    const Api::Result<HrMemoList> hr = await(MemoApi::list(kHr));
    QVERIFY(hr);
    // The rights are split: HR creates, the director signs, and neither may delete, which takes
    // the administrator account.
    QVERIFY(hr->canCreate && !hr->canSign && !hr->canDelete);
    QStringList statuses;
    // Kind and status are joined, as in "premium/approval", so that one lookup tests the pair. A
    // miss prints all the pairs found.
    for (const HrMemo &m : hr->items)
        statuses << m.kind + u'/' + m.status;
    for (const auto &wanted :
         {u"premium/approval", u"rate_up/done", u"premium/returned", u"deduction/returned"})
        QVERIFY2(statuses.contains(wanted), qPrintable(statuses.join(u", ")));
    const Api::Result<HrMemoList> director = await(MemoApi::list(kDirector));
    QVERIFY(director && !director->canCreate && director->canSign && !director->canDelete);
    QVERIFY(await(MemoApi::list(kAdmin))->canDelete);
    const Api::Result<HrMemoList> closed = await(MemoApi::list(u"buyer@quilmo.local"_s));
    // The buyer gets an error, not a list with every right switched off, and its words must be the
    // ones the client keeps for that code.
    QVERIFY(!closed);
    QCOMPARE(closed.error().words, MemoApi::errorText(u"no_permission"_s));
}

void TestDemoHrMemo::refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("error");
    // An empty error column marks the row that must be accepted, here with a space between the
    // thousands and a decimal comma.
    QTest::newRow("typed with spaces and a comma")
        << u"premium"_s << true << u"за план"_s << u"1 500,50"_s << QString();
    QTest::newRow("bad kind") << u"bonus"_s << true << u"за план"_s << u"100"_s << u"bad_kind"_s;
    QTest::newRow("no employee") << u"premium"_s << false << u"за план"_s << u"100"_s << u"no_employee"_s;
    // Padding must not help: the text is four characters long with its spaces but holds only two
    // letters.
    QTest::newRow("short reason") << u"premium"_s << true << u" за "_s << u"100"_s << u"need_reason"_s;
    QTest::newRow("unreadable sum") << u"deduction"_s << true << u"за план"_s << u"abc"_s << u"bad_amount"_s;
}

void TestDemoHrMemo::refusals()
{
    QFETCH(QString, kind);
    QFETCH(bool, employee);
    QFETCH(QString, reason);
    QFETCH(QString, amount);
    QFETCH(QString, error);
    // An empId of 0 stands for no employee chosen. Fields not named here, such as newRate, keep
    // their defaults.
    const HrMemoDraft draft{.kind = kind,
                            .empId = employee ? someone() : 0,
                            .reason = reason,
                            .amount = amount,
                            .payYear = 2026,
                            .payMonth = 3};
    QCOMPARE(errorOf(await(MemoApi::create(testFlight(QStringLiteral("hr.memo.create")), kHr, draft))),
             error);
}

void TestDemoHrMemo::route()
{
    // The rate goes in as typed text, "87 500,50", and must come back as the number 87500.5 once
    // the memo is done.
    const HrMemoDraft draft{.kind = u"rate_up"_s,
                            .empId = someone(),
                            .reason = u"разряд"_s,
                            .newRate = u"87 500,50"_s,
                            .fromDate = u"2026-03-01"_s,
                            .payYear = 2026,
                            .payMonth = 3};
    const Api::Result<qint64> made =
        await(MemoApi::create(testFlight(QStringLiteral("hr.memo.create")), kHr, draft));
    QVERIFY(made);
    const qint64 id = *made;
    // A memo that is still on its way to signature cannot be edited, not even by its author; it
    // has to be returned first.
    QCOMPARE(errorOf(await(MemoApi::update(testFlight(QStringLiteral("hr.memo.update")), kHr, id, draft))),
             u"not_returned"_s);
    // A two-letter reason is refused and must leave the memo as it was, so that the rejection
    // after it can still go through.
    QCOMPARE(
        errorOf(await(MemoApi::reject(testFlight(QStringLiteral("hr.memo.reject")), kDirector, id, u"no"_s))),
        u"need_reason"_s);
    QCOMPARE(errorOf(await(MemoApi::reject(testFlight(QStringLiteral("hr.memo.reject")), kDirector, id,
                                           u"нет акта"_s))),
             QString());
    // The memo is returned now, so its state no longer blocks an update. The director fails for
    // lack of the right, while the administrator below fails another check, for not being the
    // author.
    QCOMPARE(
        errorOf(await(MemoApi::update(testFlight(QStringLiteral("hr.memo.update")), kDirector, id, draft))),
        u"no_permission"_s);
    QCOMPARE(errorOf(await(MemoApi::update(testFlight(QStringLiteral("hr.memo.update")), kAdmin, id, draft))),
             u"not_author"_s);
    // The author's update puts the memo back on its route, which lets the signing below start.
    QCOMPARE(errorOf(await(MemoApi::update(testFlight(QStringLiteral("hr.memo.update")), kHr, id, draft))),
             QString());
    // The route takes three signatures, and the director's account may give them all. A fourth is
    // refused.
    for (int step = 0; step < 3; ++step)
        QCOMPARE(errorOf(await(MemoApi::sign(testFlight(QStringLiteral("hr.memo.sign")), kDirector, id))),
                 QString());
    QCOMPARE(errorOf(await(MemoApi::sign(testFlight(QStringLiteral("hr.memo.sign")), kDirector, id))),
             u"already_signed"_s);
    // The list is kept in a local variable because the iterator found below must not outlive it.
    const auto memos = await(MemoApi::list(kHr))->items;
    const auto done =
        std::find_if(memos.cbegin(), memos.cend(), [id](const HrMemo &m) { return m.id == id; });
    QVERIFY(done != memos.cend());
    QVERIFY(done->isDone());
    QCOMPARE(done->newRate, 87500.5);
    QCOMPARE(done->nameOf(done->genBy), u"Виктор Андреев"_s);
    // Being the author does not allow deletion. The administrator's second attempt shows that the
    // first one really removed the memo.
    QCOMPARE(errorOf(await(MemoApi::remove(testFlight(QStringLiteral("hr.memo.delete")), kHr, id))),
             u"only_superadmin"_s);
    QCOMPARE(errorOf(await(MemoApi::remove(testFlight(QStringLiteral("hr.memo.delete")), kAdmin, id))),
             QString());
    QCOMPARE(errorOf(await(MemoApi::remove(testFlight(QStringLiteral("hr.memo.delete")), kAdmin, id))),
             u"not_found"_s);
}

void TestDemoHrMemo::levelsFollow()
{
    // Reads the staff list anew on each call, so it sees the level as it stands after a change. It
    // returns the level of the first holder of the position, or -1 if nobody holds it, which no
    // comparison below would accept.
    const auto levelOf = [](const QString &position) {
        const Api::Result<HrStaff> staff = await(HrApi::employees(kAdmin));
        for (const HrEmployee &e : staff->items) {
            if (e.position == position)
                return e.positionLevel;
        }
        return -1;
    };
    QCOMPARE(levelOf(u"Маляр"_s), 0);
    // HR may write memos but not set levels; the office account may. The refused call uses the
    // same position and level as the accepted one.
    QCOMPARE(errorOf(await(HrApi::positionLevelSet(testFlight(QStringLiteral("hr.position.level")), kHr,
                                                   u"Маляр"_s, 3))),
             u"no_permission"_s);
    const auto set = await(HrApi::positionLevelSet(testFlight(QStringLiteral("hr.position.level")),
                                                   u"office@quilmo.local"_s, u"Маляр"_s, 3));
    QVERIFY(set);
    QCOMPARE(positionLevelsSorted(*set).at(4).position, u"Маляр"_s);
    QCOMPARE(levelOf(u"Маляр"_s), 3);
    QCOMPARE(await(HrApi::positionLevels(kAdmin))->size(), 15);
}

// No widgets are used here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestDemoHrMemo)
#include "tst_demo_hr_memo.moc"

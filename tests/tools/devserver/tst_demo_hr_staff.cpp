/*
 * Compares the edit right that the demo reports with what it then lets an account do. One test
 * reads canEdit for four accounts; the other two send real changes, which must all pass for HR and
 * all be refused for the director. The employee dismissed along the way is restored and the added
 * one deleted, so the next slot meets the same staff.
 */
#include "core/net/api_json.h"
#include "demo.h"
#include "hr/hr_api.h"
#include "hr/hr_staff_api.h"
#include "support/read_value.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const auto kHr = u"hr@quilmo.local"_s;
const auto kAdmin = u"admin@quilmo.local"_s;

// An empty result means success, so comparing with QString() says that the call must pass.
template <typename T> QString errorOf(const Api::Result<T> &answer)
{
    return answer ? QString() : answer.error().code;
}

} // namespace

// Who keeps the staff records by hand in the demo: the HR officer as well as a super administrator.
class TestDemoHrStaff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void editRight_data();
    void editRight();
    void hrKeepsRecords();
    void othersAreRefused();

private:
    // Asks the server each time, so the record includes changes made earlier in the run.
    HrEmployee someone() { return await(HrApi::employees(kAdmin))->items.value(5); }

    TestEnv env;
};

void TestDemoHrStaff::editRight_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("canEdit");
    QTest::newRow("hr") << kHr << true;
    QTest::newRow("admin") << kAdmin << true;
    QTest::newRow("director sees staff without pay") << u"director@quilmo.local"_s << false;
    QTest::newRow("master keeps a time sheet") << u"master@quilmo.local"_s << false;
}

void TestDemoHrStaff::editRight()
{
    QFETCH(QString, login);
    QFETCH(bool, canEdit);
    const Api::Result<HrStaff> list = await(HrApi::employees(login));
    QVERIFY(list);
    QCOMPARE(list->canEdit, canEdit);
    // The id comes from the account's own list, so the card is one it can see. Reading must work
    // for every login; only canEdit differs, and the list and the card have to agree on it.
    const Api::Result<HrCard> card = await(HrApi::employee(login, list->items.value(0).id));
    QVERIFY(card);
    QCOMPARE(card->canEdit, canEdit);
}

void TestDemoHrStaff::hrKeepsRecords()
{
    const HrEmployee e = someone();
    // Name, department and schedule go back unchanged, so the phone is the only thing this update
    // alters.
    const Api::JsonBody fields{{u"fio"_s, e.fio},
                               {u"dept"_s, e.dept},
                               {u"schedule"_s, e.schedule},
                               {u"phone"_s, u"+7 900 000-00-01"_s}};
    QCOMPARE(errorOf(await(HrApi::update(testFlight(u"hr.employee.update"_s), kHr, e.id, fields))),
             QString());
    QCOMPARE(readValue(await(HrApi::employee(kHr, e.id))).employee.phone, u"+7 900 000-00-01"_s);

    // Dismissal and restoring use the same id, so the second call works on the record that the
    // first has just changed.
    QCOMPARE(errorOf(await(
                 HrApi::fire(testFlight(QStringLiteral("hr.employee.fire")), kHr, e.id, u"2026-12-01"_s))),
             QString());
    QCOMPARE(errorOf(await(HrApi::restore(testFlight(QStringLiteral("hr.employee.restore")), kHr, e.id))),
             QString());

    const Api::JsonBody fresh{
        {u"fio"_s, u"Новиков Пётр Ильич"_s}, {u"dept"_s, e.dept}, {u"schedule"_s, u"5/2"_s}};
    const Api::Result<HrAdded> made =
        await(HrApi::add(testFlight(QStringLiteral("hr.employee.add")), kHr, fresh));
    QCOMPARE(errorOf(made), QString());
    QVERIFY(!made->namesake);
    // Deletes by the id that the add returned, which also shows that this id leads to a real
    // record.
    QCOMPARE(errorOf(await(
                 HrApi::deleteEmployee(testFlight(QStringLiteral("hr.employee.delete")), kHr, made->id))),
             QString());
}

void TestDemoHrStaff::othersAreRefused()
{
    const HrEmployee e = someone();
    const auto director = u"director@quilmo.local"_s;
    // These are the employee's own current values, so a refusal can only be about the account and
    // not about bad data.
    const Api::JsonBody fields{{u"fio"_s, e.fio}, {u"dept"_s, e.dept}, {u"schedule"_s, e.schedule}};
    QCOMPARE(errorOf(await(HrApi::update(testFlight(u"hr.employee.update"_s), director, e.id, fields))),
             u"only_superadmin"_s);
    QCOMPARE(
        errorOf(await(HrApi::add(testFlight(QStringLiteral("hr.employee.add")), director, fields, true))),
        u"only_superadmin"_s);
    QCOMPARE(errorOf(await(HrApi::fire(testFlight(QStringLiteral("hr.employee.fire")), director, e.id,
                                       u"2026-12-01"_s))),
             u"only_superadmin"_s);
}

QTEST_GUILESS_MAIN(TestDemoHrStaff)
#include "tst_demo_hr_staff.moc"

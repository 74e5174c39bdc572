/*
 * Checks the task permission rules, the date formatters and the priority colour as plain
 * functions, with no server and no window. Each `_data` slot fills a table, and the slot it is
 * named after runs once per row, fetching columns by their string names. In the rules table a row
 * holds a situation and a digit string; rules() turns the situation into a task and an access
 * object, then builds its own digit string to compare.
 */
#include "core/records/desk_task.h"
#include "tasks/task_rules.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// An aggregate filled by position, so the field order is part of every row below. Rows that stop
// after the actor get a writable screen where planning is allowed. Swapping two flags would still
// compile and quietly change what the rows mean.
struct Case
{
    QString status;
    QString author;
    QString assignee;
    QString actor;
    bool readOnly = false;
    bool allowToPlan = true;
    bool observer = false;
    bool canEditDocs = false;
    bool superAdmin = false;
    bool canEditAny = false;
};

} // namespace

// Lets QTest carry a Case through addColumn and QFETCH as a QVariant; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Case)

class TestTaskRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void dates_data();
    void dates();
    void priority_data();
    void priority();
};

// Each row: the situation and the expected readOnlyNow, canEditNow, take offered, canSendToPlan,
// isObserver, hasActions and canDocs, written as a string of seven 0/1.
void TestTaskRules::rules_data()
{
    QTest::addColumn<Case>("given");
    QTest::addColumn<QString>("expected");
    const auto buyer = u"buyer@quilmo.local"_s;
    const auto master = u"master@quilmo.local"_s;
    const auto other = u"other@quilmo.local"_s;

    QTest::newRow("assignee of a new task: take only")
        << Case{u"new"_s, master, buyer, buyer} << u"0010011"_s;
    // Assignee and actor are both empty and therefore equal, yet this match must not count as the
    // assignee.
    QTest::newRow("new task without assignee: no take for anybody")
        << Case{u"new"_s, master, u""_s, u""_s} << u"0000000"_s;
    QTest::newRow("assignee differing only in case gets the take")
        << Case{u"new"_s, master, u"Buyer@Quilmo.local"_s, buyer} << u"0010011"_s;
    // Compare with the plain need_extra_pay row, 0011011: only the take digit drops, so the take
    // compares addresses without trimming while the plan and docs rules ignore the blanks.
    QTest::newRow("assignee with blanks: no take, still author-or-assignee elsewhere")
        << Case{u"need_extra_pay"_s, master, u" buyer@quilmo.local "_s, buyer} << u"0001011"_s;
    QTest::newRow("in work: author sends to plan")
        << Case{u"in_work"_s, master, buyer, master} << u"0001011"_s;
    // The second flag is allowToPlan. Without it the plan digit goes, and hasActions with it,
    // since nothing else is offered.
    QTest::newRow("plan not permitted by the screen")
        << Case{u"in_work"_s, master, buyer, buyer, false, false} << u"0000001"_s;
    QTest::newRow("need_extra_pay: take again and plan")
        << Case{u"need_extra_pay"_s, master, buyer, buyer} << u"0011011"_s;
    QTest::newRow("rework: take again, no plan") << Case{u"rework"_s, master, buyer, buyer} << u"0010011"_s;
    QTest::newRow("paid_partial: plan") << Case{u"paid_partial"_s, master, buyer, buyer} << u"0001011"_s;
    QTest::newRow("in plan: nothing to do") << Case{u"in_plan"_s, master, buyer, buyer} << u"0000001"_s;
    QTest::newRow("stranger: no plan, no docs") << Case{u"in_work"_s, master, buyer, other} << u"0000000"_s;
    QTest::newRow("stranger super admin: plan and edit")
        << Case{u"in_work"_s, master, buyer, other, false, true, false, false, true} << u"0101011"_s;
    // Being an observer does not clear canSendToPlan; it is hasActions that turns to 0.
    QTest::newRow("observer super admin: note, edit, no actions")
        << Case{u"in_work"_s, master, buyer, other, false, true, true, false, true} << u"0101101"_s;
    QTest::newRow("observer who is the assignee (blanks aside) is no observer")
        << Case{u"in_work"_s, master, u" Buyer@quilmo.local"_s, buyer, false, true, true} << u"0001011"_s;
    QTest::newRow("cancelled: read only even for a super admin")
        << Case{u"cancelled"_s, master, buyer, buyer, false, true, false, true, true, true} << u"1000000"_s;
    QTest::newRow("read only screen: edit right keeps docs")
        << Case{u"in_work"_s, master, buyer, other, true, true, false, false, false, true} << u"1100001"_s;
    // Here too canSendToPlan stays 1 on a read only screen, so it cannot be used alone to decide
    // whether to show a button.
    QTest::newRow("read only screen: docs right alone does not count")
        << Case{u"in_work"_s, master, buyer, buyer, true, true, false, true} << u"1001000"_s;
    QTest::newRow("docs right of a stranger")
        << Case{u"paid"_s, master, buyer, other, false, false, false, true} << u"0000001"_s;
    // Even the docs right and super admin together do not open docs to a blank actor, though
    // canEditNow still holds.
    QTest::newRow("blank actor never edits docs")
        << Case{u"paid"_s, master, buyer, u"  "_s, false, false, false, true, true} << u"0100000"_s;
}

void TestTaskRules::rules()
{
    QFETCH(Case, given);
    QFETCH(QString, expected);
    DeskTask task;
    task.status = given.status;
    task.authorEmail = given.author;
    task.assigneeEmail = given.assignee;
    // Also filled by position: the order must follow the fields of TaskAccess.
    const TaskAccess access{given.actor,       given.readOnly,   given.allowToPlan, given.observer,
                            given.canEditDocs, given.superAdmin, given.canEditAny};
    QString got;
    // The order of this list fixes which digit belongs to which rule, so a new rule means a new
    // digit in each row.
    for (const bool rule : {TaskRules::readOnlyNow(access, task), TaskRules::canEditNow(access, task),
                            TaskRules::takeOffered(access, task), TaskRules::canSendToPlan(access, task),
                            TaskRules::isObserver(access, task), TaskRules::hasActions(access, task),
                            TaskRules::canDocs(access, task)})
        got += rule ? u'1' : u'0';
    QCOMPARE(got, expected);
}

void TestTaskRules::dates_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("dmy");
    QTest::addColumn<QString>("ymd");
    QTest::addColumn<QString>("dateTime");
    // Single-digit day, month, hour and minute show the zero padding. The value is local time, so
    // the formatters must read the milliseconds back as local time as well.
    QTest::newRow("padded") << QDateTime(QDate(2026, 3, 5), QTime(9, 7)) << u"05.03.2026"_s << u"2026-03-05"_s
                            << u"05.03.2026 09:07"_s;
    QTest::newRow("end of year") << QDateTime(QDate(2025, 12, 31), QTime(23, 59)) << u"31.12.2025"_s
                                 << u"2025-12-31"_s << u"31.12.2025 23:59"_s;
}

void TestTaskRules::dates()
{
    QFETCH(QDateTime, at);
    QFETCH(QString, dmy);
    QFETCH(QString, ymd);
    QFETCH(QString, dateTime);
    QCOMPARE(dmyOf(at.date()), dmy);
    QCOMPARE(ymdOf(at.date()), ymd);
    QCOMPARE(fmtDate(at.toMSecsSinceEpoch()), dmy);
    QCOMPARE(fmtDateTime(at.toMSecsSinceEpoch()), dateTime);
    // Zero and negative times give an empty text, not a date around 1970.
    QCOMPARE(fmtDate(0), QString());
    QCOMPARE(fmtDateTime(-5), QString());
}

void TestTaskRules::priority_data()
{
    QTest::addColumn<QString>("prioritet");
    QTest::addColumn<QColor>("color");
    QTest::newRow("urgent") << u"Срочно"_s << QColor(0xFFD32027);
    QTest::newRow("urgent in any case") << u"СРОЧНЫЙ"_s << QColor(0xFFD32027);
    QTest::newRow("planned") << u"Плановый"_s << QColor(0xFF4ADE80);
    // The text contains both stems, so the urgent one has to be decided first.
    QTest::newRow("urgent wins over planned") << u"планово-срочно"_s << QColor(0xFFD32027);
    QTest::newRow("other") << u"Обычный"_s << QColor(0xFF8A8D94);
    QTest::newRow("empty") << u""_s << QColor(0xFF8A8D94);
}

void TestTaskRules::priority()
{
    QFETCH(QString, prioritet);
    QFETCH(QColor, color);
    QCOMPARE(prioColor(prioritet), color);
}

QTEST_GUILESS_MAIN(TestTaskRules)
#include "tst_task_rules.moc"

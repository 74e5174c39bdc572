/*
 * Checks how a month of the timesheet is read from the server's JSON answer, and what is then
 * computed from it: cell texts, sums of hours, norms, sheet stages and open leaves. Most tests
 * build an answer as a QJsonObject and pass it through read to HrTabMonth::fromAnswer. The last
 * test starts from raw bytes instead and requires readHrTabMonth to agree with a parse of the
 * whole answer. Across the tests one rule shows: odd or null values inside the right shape are
 * tolerated, while a value of the wrong shape makes the whole month unreadable.
 */
#include "hr/hr_tab_records.h"

#include "core/net/api_json.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The pay mode decides which norm applies, so the norm cases pass "hour" where they want the
// hourly rules and leave the default for salaried staff.
QJsonObject person(qint64 id, const QString &schedule, const QString &payMode = u"calendar"_s)
{
    return QJsonObject{
        {u"id"_s, id}, {u"fio"_s, u"Сотрудник"_s}, {u"schedule"_s, schedule}, {u"payMode"_s, payMode}};
}

// Takes the answer by value and adds the ok flag to its own copy, so a case lists just the fields
// it is about.
std::optional<HrTabMonth> read(QJsonObject answer)
{
    answer.insert(u"ok"_s, true);
    return HrTabMonth::fromAnswer(answer);
}

// The cells of a month in a fixed order, so that two readings compare on all of them.
QStringList cellsOf(const HrTabMonth &month)
{
    // The leading word, day, plan or skud, keeps records of the three lists apart even when their
    // values coincide.
    QStringList cells;
    for (auto emp = month.days.cbegin(); emp != month.days.cend(); ++emp)
        for (const HrTabDay &day : emp.value())
            cells << u"day %1 %2 %3 %4 %5 %6 %7"_s.arg(emp.key())
                         .arg(day.ymd)
                         .arg(day.hours)
                         .arg(day.nightHours)
                         .arg(day.mark)
                         .arg(day.inLeave)
                         .arg(day.compLeave);
    for (auto emp = month.plan.cbegin(); emp != month.plan.cend(); ++emp)
        for (const HrTabPlanDay &day : emp.value())
            cells << u"plan %1 %2 %3 %4"_s.arg(emp.key()).arg(day.ymd).arg(day.hours).arg(day.dayOff);
    for (auto emp = month.skud.cbegin(); emp != month.skud.cend(); ++emp)
        for (auto day = emp.value().cbegin(); day != emp.value().cend(); ++day)
            cells << u"skud %1 %2 %3 %4 %5 %6 %7"_s.arg(emp.key())
                         .arg(day.key(), day->in, day->out)
                         .arg(day->day)
                         .arg(day->night)
                         .arg(day->warn);
    // Sorting makes the result independent of the order in which the containers are walked. Lost
    // or doubled records still show, because the lists must match in length too.
    cells.sort();
    return cells;
}

} // namespace

class TestHrTabRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showHours_data();
    void showHours();
    void showHoursOddValues();
    void cells();
    void sums_data();
    void sums();
    void duplicatesLaterWins();
    void norms_data();
    void norms();
    void sheetDefaultsAndStages_data();
    void sheetDefaultsAndStages();
    void oddMaps();
    void wrongShapes_data();
    void wrongShapes();
    void dates();
    void places_data();
    void places();
    void readFromBytes_data();
    void readFromBytes();
};

void TestHrTabRecords::showHours_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<QString>("text");
    // Zero, negative and not-a-number hours all give an empty text, so a cell without hours stays
    // blank.
    QTest::newRow("zero") << 0.0 << QString();
    QTest::newRow("negative") << -3.0 << QString();
    QTest::newRow("whole") << 8.0 << u"8"_s;
    QTest::newRow("half") << 7.5 << u"7,5"_s;
    QTest::newRow("not a number") << std::nan("") << QString();
}

void TestHrTabRecords::showHours()
{
    QFETCH(double, hours);
    QFETCH(QString, text);
    QCOMPARE(HrTabDay::showHours(hours), text);
}

void TestHrTabRecords::showHoursOddValues()
{
    // 10.25 lies exactly between 10.2 and 10.3, and either rounding is accepted; what counts is
    // one decimal and a comma.
    QVERIFY(QRegularExpression(u"^10,[23]$"_s).match(HrTabDay::showHours(10.25)).hasMatch());
    // Written as text, never through an integer cast that a huge value would overflow.
    const QString huge = HrTabDay::showHours(1e308);
    // 1e308 written out has 309 digits, so the size check tells the full number from an exponent
    // form, and the missing comma shows that it counts as whole.
    QVERIFY(huge.startsWith(u'1'));
    QVERIFY(huge.size() > 300);
    QVERIFY(!huge.contains(u','));
}

void TestHrTabRecords::cells()
{
    // A mark takes the place of the hours: the cell shows the mark although 8 hours are set, and
    // the night cell stays empty despite the 2 night hours.
    const HrTabDay sick = HrTabDay::fromJson({{u"mark"_s, u"Б"_s}, {u"hours"_s, 8}, {u"nightHours"_s, 2}});
    QCOMPARE(sick.cell(), u"Б"_s);
    QCOMPARE(sick.nightCell(), QString());
    // Hours may come as text with a decimal comma. Text that is no number reads as 0 and does not
    // fail the record.
    const HrTabDay work = HrTabDay::fromJson({{u"hours"_s, u"7,5"_s}, {u"nightHours"_s, 4}});
    QCOMPARE(work.cell(), u"7,5"_s);
    QCOMPARE(work.nightCell(), u"4"_s);
    QCOMPARE(HrTabDay::fromJson({{u"hours"_s, u"abc"_s}}).hours, 0.0);
}

void TestHrTabRecords::sums_data()
{
    QTest::addColumn<QJsonArray>("days");
    QTest::addColumn<double>("day");
    QTest::addColumn<double>("night");
    // Builds a day of employee 7, the id that sums asks for; without a mark the day counts as
    // worked.
    const auto d = [](const QString &ymd, double hours, double night, const QString &mark = {}) {
        return QJsonObject{{u"empId"_s, 7},
                           {u"ymd"_s, ymd},
                           {u"hours"_s, hours},
                           {u"nightHours"_s, night},
                           {u"mark"_s, mark}};
    };
    QTest::newRow("no days") << QJsonArray{} << 0.0 << 0.0;
    // The marked day's 8 and 3 hours are left out: 8 + 7.5 = 15.5 by day and 0 + 4 = 4 by night.
    QTest::newRow("marked days do not count")
        << QJsonArray{d(u"2026-03-02"_s, 8, 0), d(u"2026-03-03"_s, 8, 3, u"Б"_s), d(u"2026-03-04"_s, 7.5, 4)}
        << 15.5 << 4.0;
}

void TestHrTabRecords::sums()
{
    QFETCH(QJsonArray, days);
    QFETCH(double, day);
    QFETCH(double, night);
    const std::optional<HrTabMonth> answer = read({{u"days"_s, days}});
    QVERIFY(answer);
    const HrTabMonth &month = *answer;
    QCOMPARE(month.hoursOf(7), day);
    QCOMPARE(month.nightHoursOf(7), night);
}

// Records for the same person and date replace one another and are not added up: 4 and then 9
// hours give 9, not 13. The same holds for the plan, where the day off replaces the 11 hours, and
// for open leaves. There the ids "1" and 1 are the same person.
void TestHrTabRecords::duplicatesLaterWins()
{
    const HrTabMonth month = *read(
        {{u"days"_s, QJsonArray{QJsonObject{{u"empId"_s, 1}, {u"ymd"_s, u"2026-03-02"_s}, {u"hours"_s, 4}},
                                QJsonObject{{u"empId"_s, 1}, {u"ymd"_s, u"2026-03-02"_s}, {u"hours"_s, 9}}}},
         {u"plan"_s,
          QJsonArray{QJsonObject{{u"empId"_s, 1}, {u"ymd"_s, u"2026-03-02"_s}, {u"hours"_s, 11}},
                     QJsonObject{{u"empId"_s, 1}, {u"ymd"_s, u"2026-03-02"_s}, {u"dayOff"_s, true}}}},
         {u"leaveOpen"_s,
          QJsonArray{QJsonObject{{u"empId"_s, u"1"_s}, {u"kind"_s, u"Б"_s}},
                     QJsonObject{{u"empId"_s, 1}, {u"kind"_s, u"О"_s}, {u"startYmd"_s, u"x"_s}}}}});
    QCOMPARE(month.hoursOf(1), 9.0);
    QVERIFY(month.planAt(1, u"2026-03-02"_s)->dayOff);
    QCOMPARE(month.openLeave(1)->kind, u"О"_s);
    QCOMPARE(month.openLeave(1)->word(), u"отпуск"_s);
    // A person without an open leave gives a null pointer, so callers must check before they use
    // it.
    QCOMPARE(month.openLeave(2), nullptr);
}

void TestHrTabRecords::norms_data()
{
    QTest::addColumn<QJsonArray>("employees");
    QTest::addColumn<bool>("planRequired");
    QTest::addColumn<double>("normHours");
    QTest::addColumn<QJsonObject>("planNorm");
    // One expected norm for each employee, in the order of the employees column.
    QTest::addColumn<QList<double>>("normOf");
    QTest::addColumn<QStringList>("missingNorms");
    QTest::addColumn<int>("missingPlan");
    // Employee 1 is casual, with blanks around the word that must not matter; employee 2 is an
    // hourly shift worker whose norm may come from the plan.
    const QJsonArray casualAndShift{person(1, u"  Приходящий "_s, u"hour"_s), person(2, u"3/3"_s, u"hour"_s)};
    // A casual worker's norm is 0 by rule, so neither missing list names him, even though the
    // calendar norm is 0 too.
    QTest::newRow("casual with blanks has no norm")
        << QJsonArray{person(1, u" Приходящий "_s, u"hour"_s)} << false << 0.0 << QJsonObject{}
        << QList<double>{0} << QStringList{} << 0;
    // Where a plan is required, the calendar's 160 hours do not stand in for a missing plan norm:
    // the shift worker gets 0 and is listed as lacking a plan.
    QTest::newRow("plan-required shift worker without plan norm")
        << casualAndShift << true << 160.0 << QJsonObject{} << QList<double>{0, 0} << QStringList{} << 1;
    QTest::newRow("same worker, department not plan-required")
        << casualAndShift << false << 160.0 << QJsonObject{} << QList<double>{0, 160} << QStringList{} << 0;
    // The plan norm wins over the calendar's 160. The value may be text: "132" reads as 132.
    QTest::newRow("plan norm taken") << casualAndShift << true << 160.0 << QJsonObject{{u"2"_s, u"132"_s}}
                                     << QList<double>{0, 132} << QStringList{} << 0;
    // A calendar norm of 0 is reported as missing only if someone counts by it, and here nobody
    // does.
    QTest::newRow("no calendar, only casual and by plan")
        << casualAndShift << true << 0.0 << QJsonObject{{u"2"_s, 132}} << QList<double>{0, 132}
        << QStringList{} << 0;
    QTest::newRow("no calendar with a five-day worker")
        << QJsonArray{person(1, u"5/2"_s), person(2, u"3/3"_s, u"hour"_s)} << true << 0.0
        << QJsonObject{{u"2"_s, 132}} << QList<double>{0, 132} << QStringList{u"5/2"_s} << 0;
    // The default pay mode puts this worker on the calendar in spite of the 3/3 schedule and the
    // required plan. What is missing is therefore the 5/2 norm, not a plan.
    QTest::newRow("salaried shift worker counts by calendar")
        << QJsonArray{person(3, u"3/3"_s)} << true << 0.0 << QJsonObject{} << QList<double>{0}
        << QStringList{u"5/2"_s} << 0;
}

void TestHrTabRecords::norms()
{
    QFETCH(QJsonArray, employees);
    QFETCH(bool, planRequired);
    QFETCH(double, normHours);
    QFETCH(QJsonObject, planNorm);
    QFETCH(QList<double>, normOf);
    QFETCH(QStringList, missingNorms);
    QFETCH(int, missingPlan);
    const HrTabMonth month = *read({{u"employees"_s, employees},
                                    {u"planRequired"_s, planRequired},
                                    {u"normHours"_s, normHours},
                                    {u"planNorm"_s, planNorm}});
    // Checked before the loop, which uses the same index for both lists.
    QCOMPARE(month.employees.size(), normOf.size());
    for (int i = 0; i < normOf.size(); ++i)
        QCOMPARE(month.normOf(month.employees[i]), normOf[i]);
    QCOMPARE(month.missingNorms(), missingNorms);
    QCOMPARE(month.missingPlan().size(), missingPlan);
}

void TestHrTabRecords::sheetDefaultsAndStages_data()
{
    QTest::addColumn<QJsonValue>("sheet");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("draft");
    QTest::addColumn<bool>("closed");
    // A default QJsonValue is null, so this answer carries a sheet key holding null, and it reads
    // as a sheet still being filled in.
    QTest::newRow("no sheet") << QJsonValue() << u"Заполняется"_s << 0 << true << false;
    QTest::newRow("check") << QJsonValue(QJsonObject{{u"status"_s, u"check"_s}}) << u"Техническая проверка"_s
                           << 1 << false << false;
    QTest::newRow("dir") << QJsonValue(QJsonObject{{u"status"_s, u"dir"_s}})
                         << u"Утверждение исполнительным директором"_s << 3 << false << false;
    // The step is 0 here, as it is for a draft, so the step alone cannot tell a closed sheet from
    // an open one; isDraft and isClosed do that.
    QTest::newRow("closed") << QJsonValue(QJsonObject{{u"status"_s, u"closed"_s}}) << u"Закрыт"_s << 0
                            << false << true;
    // An unknown status is shown as it came and counts as neither draft nor closed.
    QTest::newRow("outside the route")
        << QJsonValue(QJsonObject{{u"status"_s, u"archive"_s}}) << u"archive"_s << 0 << false << false;
}

void TestHrTabRecords::sheetDefaultsAndStages()
{
    QFETCH(QJsonValue, sheet);
    QFETCH(QString, stage);
    QFETCH(int, step);
    QFETCH(bool, draft);
    QFETCH(bool, closed);
    QJsonObject answer;
    if (!sheet.isUndefined())
        answer.insert(u"sheet"_s, sheet);
    const std::optional<HrTabMonth> readMonth = read(answer);
    QVERIFY(readMonth);
    const HrTabMonth &month = *readMonth;
    QCOMPARE(month.sheet.stageName(), stage);
    QCOMPARE(month.sheet.step(), step);
    QCOMPARE(month.sheet.isDraft(), draft);
    QCOMPARE(month.sheet.isClosed(), closed);
    // None of these answers says anything of a rejection, so the sheet must not claim one in any
    // stage.
    QVERIFY(!month.sheet.wasRejected());
}

void TestHrTabRecords::oddMaps()
{
    // Each entry has a legal outer shape and something odd inside. The reading must succeed and
    // keep what it can.
    const std::optional<HrTabMonth> answer =
        read({{u"skud"_s, QJsonObject{{u"abc"_s, QJsonObject{{u"2026-03-02"_s, QJsonObject{{u"day"_s, 8}}}}},
                                      {u"5"_s, QJsonValue()},
                                      {u"6"_s, QJsonObject{{u"2026-03-03"_s, QJsonValue()}}}}},
              {u"planNorm"_s, QJsonObject{{u"x"_s, 10}, {u"4"_s, u"7,5"_s}}},
              {u"planMissing"_s, QJsonArray{u"Иванов"_s, 12}},
              {u"leaveOpen"_s, QJsonValue()}});
    QVERIFY(answer);
    const HrTabMonth &month = *answer;
    // A key that is no number, "abc" here and "x" in the plan norms below, is filed under id 0
    // instead of failing the month.
    QCOMPARE(month.skud.value(0).value(u"2026-03-02"_s).day, 8.0);
    // A null in place of a person's days, or of a single day, still leaves an entry: an empty map
    // for 5, and a day with default values for 6.
    QVERIFY(month.skud.contains(5));
    QVERIFY(month.skud.value(5).isEmpty());
    QVERIFY(month.skud.value(6).contains(u"2026-03-03"_s));
    QCOMPARE(month.planNorm.value(0), 10.0);
    QCOMPARE(month.planNorm.value(4), 7.5);
    // A number among the names becomes its text, so the list keeps its length.
    QCOMPARE(month.planMissing, (QStringList{u"Иванов"_s, u"12"_s}));
    QVERIFY(month.leaveOpen.isEmpty());
}

void TestHrTabRecords::wrongShapes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("days an object") << u"days"_s << QJsonValue(QJsonObject{});
    // One bad element is enough to refuse the month, although the empty object before it is
    // accepted.
    QTest::newRow("a number among employees") << u"employees"_s << QJsonValue(QJsonArray{QJsonObject{}, 5});
    QTest::newRow("sheet a list") << u"sheet"_s << QJsonValue(QJsonArray{});
    QTest::newRow("skud a list") << u"skud"_s << QJsonValue(QJsonArray{});
    // Compare oddMaps, where null in this place reads as a person without days; a text is refused.
    QTest::newRow("skud inner a text") << u"skud"_s << QJsonValue(QJsonObject{{u"1"_s, u"x"_s}});
    QTest::newRow("plan an object") << u"plan"_s << QJsonValue(QJsonObject{});
    QTest::newRow("leaveOpen an object") << u"leaveOpen"_s << QJsonValue(QJsonObject{});
    QTest::newRow("planNorm a list") << u"planNorm"_s << QJsonValue(QJsonArray{});
    QTest::newRow("planMissing a text") << u"planMissing"_s << QJsonValue(u"Иванов"_s);
}

void TestHrTabRecords::wrongShapes()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    // The ok flag is set, so the wrong shape is the only reason left for the refusal.
    const QJsonObject answer{{u"ok"_s, true}, {key, value}};
    QVERIFY(!HrTabMonth::fromAnswer(answer));
}

void TestHrTabRecords::dates()
{
    // 2024 is a leap year and 2026 is not, so February has 29 and 28 days.
    QCOMPARE(daysInMonth(2024, 2), 29);
    QCOMPARE(daysInMonth(2026, 2), 28);
    QCOMPARE(daysInMonth(2026, 4), 30);
    QCOMPARE(daysInMonth(2026, 12), 31);
    // Month and day are padded to two digits, so texts of this form sort in date order within
    // four-digit years.
    QCOMPARE(ymdOf(2026, 3, 7), u"2026-03-07"_s);
}

void TestHrTabRecords::places_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("dept");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    // Year and month are accepted as texts or as numbers, with the same result.
    QTest::newRow("texts") << QJsonObject{{u"ok"_s, true},
                                          {u"dept"_s, u"УТО"_s},
                                          {u"year"_s, u"2025"_s},
                                          {u"month"_s, u"3"_s}}
                           << true << u"УТО"_s << 2025 << 3;
    QTest::newRow("numbers") << QJsonObject{{u"ok"_s, true},
                                            {u"dept"_s, u"УТО"_s},
                                            {u"year"_s, 2025},
                                            {u"month"_s, 11}}
                             << true << u"УТО"_s << 2025 << 11;
    // A month that is no number becomes 0 and the place is still found, whereas a readable month
    // outside 1 to 12, such as "0" or "13" below, refuses the place. The absent year becomes 0
    // too.
    QTest::newRow("unreadable month stays")
        << QJsonObject{{u"ok"_s, true}, {u"dept"_s, u"УТО"_s}, {u"month"_s, u"март"_s}} << true << u"УТО"_s
        << 0 << 0;
    QTest::newRow("refused") << QJsonObject{{u"ok"_s, false}, {u"dept"_s, u"УТО"_s}} << false << QString()
                             << 0 << 0;
    QTest::newRow("no dept") << QJsonObject{{u"ok"_s, true}, {u"year"_s, 2025}, {u"month"_s, 3}} << false
                             << QString() << 0 << 0;
    QTest::newRow("month 0") << QJsonObject{{u"ok"_s, true}, {u"dept"_s, u"УТО"_s}, {u"month"_s, u"0"_s}}
                             << false << QString() << 0 << 0;
    QTest::newRow("month 13") << QJsonObject{{u"ok"_s, true}, {u"dept"_s, u"УТО"_s}, {u"month"_s, u"13"_s}}
                              << false << QString() << 0 << 0;
}

void TestHrTabRecords::places()
{
    QFETCH(QJsonObject, answer);
    QFETCH(bool, found);
    QFETCH(QString, dept);
    QFETCH(int, year);
    QFETCH(int, month);
    const auto place = tabPlaceOf(answer);
    QCOMPARE(place.has_value(), found);
    // Nothing more to compare: the remaining columns of such rows are just fillers.
    if (!place)
        return;
    QCOMPARE(place->dept, dept);
    QCOMPARE(place->year, year);
    QCOMPARE(place->month, month);
}

void TestHrTabRecords::readFromBytes_data()
{
    QTest::addColumn<QByteArray>("utf8");
    // The members shared by the first rows, without the outer braces, so a row can put the lists
    // before, after or around them.
    const QByteArray rest =
        R"("ok":true,"employees":[{"id":1,"fio":"Я"}],"skud":{"1":{"2026-03-02":{"in":"07:55","day":8}}})";
    QTest::newRow("both lists")
        << R"({"days":[{"empId":1,"ymd":"2026-03-02","hours":8},{"empId":"2","ymd":"2026-03-0\u0033","mark":"Б","inLeave":true},{"empId":1,"ymd":"2026-03-02","hours":9,"nightHours":2.5}],"plan":[{"empId":1,"ymd":"2026-03-02","hours":11},{"empId":1,"ymd":"2026-03-04","dayOff":true}],)" +
               rest + "}";
    QTest::newRow("plan first, lists empty") << R"({"plan":[],)" + rest + R"(,"days":[]})";
    QTest::newRow("plan missing") << R"({"days":[{"empId":1,"ymd":"2026-03-02","hours":8}],)" + rest + "}";
    QTest::newRow("days an object") << R"({"days":{},"plan":[],)" + rest + "}";
    QTest::newRow("a number among the days") << R"({"days":[{"empId":1},5],"plan":[],)" + rest + "}";
    // A repeated key is legal to the parser, so the byte reader must settle on the same list as
    // the whole parse does.
    QTest::newRow("days twice") << R"({"days":[{"empId":1,"ymd":"a"}],"plan":[],"days":[],)" + rest + "}";
    // The comma before the closing brace is not valid JSON, and the fault sits inside a list
    // element, where a reader that handles lists separately could pass over it.
    QTest::newRow("a fault in a plan day") << R"({"days":[],"plan":[{"empId":1,}],)" + rest + "}";
    // The counterpart of rest: fixed day and plan lists, so the rows below vary skud alone.
    const QByteArray lists = R"("ok":true,"days":[{"empId":1,"ymd":"2026-03-02","hours":8}],"plan":[],)";
    QTest::newRow("skud: nulls, a day twice, escapes in a day")
        << "{" + lists +
               R"("skud":{"1":{"2026-03-02":null,"2026-03-03":{"in":"0\u0037:55","warn":"нет"},"2026-03-03":{"in":"08:00","day":"8,5"}},"2":null, "x" : { } }})";
    // "1" and "01" are different keys in JSON but the same id once read as numbers, so both
    // readers must combine or replace them alike.
    QTest::newRow("skud: two people with one id")
        << "{" + lists + R"("skud":{"1":{},"01":{"2026-03-02":{"day":1}}}})";
    QTest::newRow("skud: a person twice")
        << "{" + lists + R"("skud":{"1":{"a":{"day":1}},"1":{"b":{"day":2}}}})";
    QTest::newRow("skud: a key not in ASCII") << "{" + lists + R"("skud":{"1":{"дата":{"day":1}}}})";
    QTest::newRow("skud: a day a text") << "{" + lists + R"("skud":{"1":{"2026-03-02":"8"}}})";
    QTest::newRow("skud: a fault in a day") << "{" + lists + R"("skud":{"1":{"2026-03-02":{"day":}}}})";
    QTest::newRow("skud: null") << "{" + lists + R"("skud":null})";
    QTest::newRow("skud: a list") << "{" + lists + R"("skud":[]})";
    QTest::newRow("a refusal") << QByteArray(R"({"ok":false,"error":"no_access"})");
    QTest::newRow("no JSON") << QByteArray("<html>");
}

// The month read from the answer's bytes is the month of the whole answer, whatever its shape.
void TestHrTabRecords::readFromBytes()
{
    QFETCH(QByteArray, utf8);
    // The reference: the same bytes parsed in one go. Where this fails, readHrTabMonth must give
    // nothing either.
    const std::optional<QJsonObject> whole = Api::parseObject(utf8);
    const auto read = readHrTabMonth(utf8);
    QCOMPARE(read.has_value(), whole.has_value());
    if (!read)
        return;
    QJsonObject rest = read->answer;
    QJsonObject expected = *whole;
    // The three keys must be present in both answers or absent from both, but their values may
    // differ in read->answer, so they are taken out before the rest is compared. The records
    // themselves are compared through the payload below.
    for (const QString key : {u"days"_s, u"plan"_s, u"skud"_s}) {
        QCOMPARE(rest.contains(key), expected.contains(key));
        rest.remove(key);
        expected.remove(key);
    }
    QCOMPARE(rest, expected);
    const std::optional<HrTabMonth> month = HrTabMonth::fromAnswer(*whole);
    // An answer can be sound JSON and still hold no month, for example when days is an object. The
    // payload must then be empty while the answer is there.
    QCOMPARE(read->payload.has_value(), month.has_value());
    if (month)
        QCOMPARE(cellsOf(*read->payload), cellsOf(*month));
}

QTEST_GUILESS_MAIN(TestHrTabRecords)
#include "tst_hr_tab_records.moc"

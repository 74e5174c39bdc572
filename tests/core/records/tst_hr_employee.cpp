/*
 * Checks how an employee record is read from JSON and what is worked out from it: status,
 * schedule, age, birthday, chief and the texts shown for dates and day counts. Most tests build a
 * record with HrEmployee::fromJson and ask it questions, while the display helpers are static and
 * take plain values. The current day is passed in as an argument, so results do not depend on the
 * clock. Odd input is expected to yield a fallback such as -1, a dash or an unknown rate, and the
 * rows fix which one.
 */
#include "core/records/hr_employee.h"

#include <QJsonArray>
#include <QtTest>

#include <limits>
#include <optional>

// Qt Test keeps column values through the Qt meta-type system, and this declares the optional to
// it for the rate column.
Q_DECLARE_METATYPE(std::optional<double>)

using namespace Qt::StringLiterals;

class TestHrEmployee : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bareRecord();
    void fullRecord();
    void oddValues_data();
    void oddValues();
    void showDate_data();
    void showDate();
    void toIso();
    void age_data();
    void age();
    void birthdayToday_data();
    void birthdayToday();
    void showDays_data();
    void showDays();
    void chief_data();
    void chief();
    void schedules_data();
    void schedules();
};

void TestHrEmployee::bareRecord()
{
    const HrEmployee e = HrEmployee::fromJson(QJsonObject{{u"id"_s, 4}, {u"fio"_s, u"Иванов Иван"_s}});
    // With no status sent the employee counts as active, which is neither fired nor draft.
    QCOMPARE(e.status, u"active"_s);
    QVERIFY(!e.isFired());
    QVERIFY(!e.isDraft());
    // The two answers differ on purpose of use: an unset schedule works as 5/2 but is shown as not
    // set, so the shown text must not be derived from the kind.
    QCOMPARE(e.scheduleKind(), u"5/2"_s);
    QCOMPARE(e.scheduleShown(), u"не задан"_s);
    QVERIFY(!e.hasDept());
    QCOMPARE(e.age(QDate(2026, 12, 14)), -1);
    QVERIFY(!e.birthdayToday(QDate(2026, 12, 14)));
    // Without a chief's position there is nothing to show and no vacancy either; a vacancy needs a
    // position that has no name beside it.
    QCOMPARE(e.chiefShown(), u"—"_s);
    QVERIFY(!e.chiefVacant());
}

void TestHrEmployee::fullRecord()
{
    const QJsonObject json{{u"id"_s, 7},
                           {u"tabNum"_s, u" 017"_s},
                           {u"fio"_s, u"Петров П. П."_s},
                           {u"birthDate"_s, u"1985-03-01"_s},
                           {u"position"_s, u"Маляр"_s},
                           {u"phone"_s, u"+7"_s},
                           {u"hireDate"_s, u"2020-01-10"_s},
                           {u"fireDate"_s, u"2025-01-10"_s},
                           {u"status"_s, u"fired"_s},
                           {u"userEmail"_s, u"p@q"_s},
                           {u"note"_s, u"н"_s},
                           {u"positionLevel"_s, u"3"_s},
                           {u"payMode"_s, u"hour"_s},
                           {u"rate"_s, u"350,5"_s},
                           {u"razryad"_s, 4},
                           {u"chiefPosition"_s, u"Мастер"_s},
                           {u"chiefName"_s, QJsonValue::Null},
                           {u"schedule"_s, u" 3/3 "_s},
                           {u"officialDate"_s, u"2020-02-01"_s},
                           {u"official"_s, true},
                           {u"dept"_s, u" УТО "_s},
                           {u"officialSalary"_s, 30000},
                           {u"vacationStart"_s, 12.5},
                           {u"debtStart"_s, -300},
                           {u"vacationEarned"_s, 28},
                           {u"vacationUsed"_s, 14},
                           {u"vacationLeft"_s, -4.5},
                           {u"vacationMonths"_s, 12.9},
                           {u"skudNo"_s, 5}};
    const HrEmployee e = HrEmployee::fromJson(json);
    QCOMPARE(e.tabNum, u" 017"_s); // texts are kept as sent
    // Numbers may arrive as text, here "3", and the rate below as "350,5" with a decimal comma.
    QCOMPARE(e.positionLevel, 3);
    QCOMPARE(e.rate, 350.5);
    QCOMPARE(e.razryad, u"4"_s);
    QCOMPARE(e.chiefName, QString());
    // The position "Мастер" is given and the name is null, so the post is vacant and the position
    // is shown by itself.
    QVERIFY(e.chiefVacant());
    QCOMPARE(e.chiefShown(), u"Мастер"_s);
    QVERIFY(e.isFired());
    // Blanks stay in the stored text and are dropped when it is interpreted, so " 3/3 " is
    // recognised as 3/3.
    QCOMPARE(e.scheduleKind(), u"3/3"_s);
    QVERIFY(e.hasDept());
    QVERIFY(e.official);
    QCOMPARE(e.officialSalary, 30000.0);
    // Negative amounts are legitimate here and in vacationLeft, so they must not be raised to
    // zero.
    QCOMPARE(e.debtStart, -300.0);
    QCOMPARE(e.vacationLeft, -4.5);
    // Months are whole and the fraction is cut off: 12.9 gives 12, not 13.
    QCOMPARE(e.vacationMonths, 12);
    // The years differ by 2026 - 1985 = 41, but the birthday on 1 March is still a day away, hence
    // 40.
    QCOMPARE(e.age(QDate(2026, 2, 28)), 40);
}

void TestHrEmployee::oddValues_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("tabNum");
    QTest::addColumn<std::optional<double>>("rate"); // nothing: the rate did not read
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("official");
    using Rate = std::optional<double>;
    // A rate of 0 is a known rate and must stay distinct from one that did not read.
    QTest::newRow("number personnel number")
        << QJsonObject{{u"tabNum"_s, 17}, {u"rate"_s, 0}} << u"17"_s << Rate(0.0) << 0 << false;
    // The value 1e308 is still a finite double, yet it is refused as a rate, so a check for
    // infinity alone would not be enough.
    QTest::newRow("huge rate") << QJsonObject{{u"rate"_s, 1e308}} << QString() << Rate() << 0 << false;
    // The level is passed on as sent, with no clamping to a range.
    QTest::newRow("level 99 kept") << QJsonObject{{u"positionLevel"_s, 99}} << QString() << Rate() << 99
                                   << false;
    QTest::newRow("official as text")
        << QJsonObject{{u"official"_s, u"true"_s}} << QString() << Rate() << 0 << false;
    QTest::newRow("nulls") << QJsonObject{{u"tabNum"_s, QJsonValue::Null},
                                          {u"rate"_s, QJsonValue::Null},
                                          {u"status"_s, QJsonValue::Null}}
                           << QString() << Rate() << 0 << false;
    QTest::newRow("unreadable rate") << QJsonObject{{u"rate"_s, u"много"_s}} << QString() << Rate() << 0
                                     << false;
    // A blank inside the number makes the whole rate unknown; reading it as 1 or as 1234.56 would
    // both fail here.
    QTest::newRow("rate with spaces")
        << QJsonObject{{u"rate"_s, u"1 234,56"_s}} << QString() << Rate() << 0 << false;
}

void TestHrEmployee::oddValues()
{
    QFETCH(QJsonObject, json);
    const HrEmployee e = HrEmployee::fromJson(json);
    QTEST(e.tabNum, "tabNum");
    QFETCH(std::optional<double>, rate);
    // Known or unknown is compared first. QCOMPARE leaves the slot on a mismatch, so the
    // dereference below is reached with both values present.
    QCOMPARE(e.rate.isKnown(), rate.has_value());
    if (rate)
        QCOMPARE(*e.rate, *rate);
    QTEST(e.positionLevel, "level");
    QTEST(e.official, "official");
    // None of the rows sends a usable status: it is absent or, in the nulls row, null, and both
    // must end as active.
    QCOMPARE(e.status, u"active"_s);
}

void TestHrEmployee::showDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Outer blanks are dropped before reading, and 29 February passes because 2024 is a leap year;
    // the same day in 2023 gives the dash.
    QTest::newRow("leap day with blanks") << u" 2024-02-29 "_s << u"29.02.2024"_s;
    QTest::newRow("plain") << u"1987-03-09"_s << u"09.03.1987"_s;
    QTest::newRow("not a leap year") << u"2023-02-29"_s << u"—"_s;
    QTest::newRow("30 February") << u"2024-02-30"_s << u"—"_s;
    // The form is strict: four, two and two digits joined by dashes. "2024-2-5" is refused rather
    // than padded.
    QTest::newRow("too short") << u"2024-2-5"_s << u"—"_s;
    QTest::newRow("slashes") << u"2024/02/05"_s << u"—"_s;
    QTest::newRow("russian order") << u"05.02.2024"_s << u"—"_s;
    QTest::newRow("month 13") << u"2024-13-05"_s << u"—"_s;
    QTest::newRow("letters") << u"2024-0a-05"_s << u"—"_s;
    QTest::newRow("empty") << QString() << u"—"_s;
}

void TestHrEmployee::showDate()
{
    QFETCH(QString, text);
    QTEST(HrEmployee::showDate(text), "shown");
}

void TestHrEmployee::toIso()
{
    // The year is padded to four digits, so 987 becomes 0987 and the text keeps the fixed width
    // that showDate expects.
    QCOMPARE(HrEmployee::toIso(QDate(987, 2, 5)), u"0987-02-05"_s);
    QCOMPARE(HrEmployee::toIso(QDate(2026, 12, 14)), u"2026-12-14"_s);
}

void TestHrEmployee::age_data()
{
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("age");
    // 2026 - 1996 = 30, less one because 15 December has not come yet on the 14th.
    QTest::newRow("day before 30th birthday") << u"1996-12-15"_s << QDate(2026, 12, 14) << 29;
    QTest::newRow("on the birthday") << u"1996-12-14"_s << QDate(2026, 12, 14) << 30;
    QTest::newRow("earlier month") << u"1996-11-30"_s << QDate(2026, 12, 14) << 30;
    // Here -1 is a marker and not a count: subtracting the years and taking off one for the
    // birthday still ahead would give -2.
    QTest::newRow("future") << u"2027-01-01"_s << QDate(2026, 12, 14) << -1;
    QTest::newRow("unreadable") << u"1985/03/01"_s << QDate(2026, 12, 14) << -1;
}

void TestHrEmployee::age()
{
    QFETCH(QString, birth);
    QFETCH(QDate, today);
    const HrEmployee e = HrEmployee::fromJson(QJsonObject{{u"birthDate"_s, birth}});
    QTEST(e.age(today), "age");
}

void TestHrEmployee::birthdayToday_data()
{
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("birthday");
    QTest::newRow("same day") << u"1990-12-14"_s << QDate(2026, 12, 14) << true;
    QTest::newRow("other day") << u"1990-12-15"_s << QDate(2026, 12, 14) << false;
    // A birthday on 29 February is not moved to a neighbouring day in a common year; it comes up
    // again in 2028.
    QTest::newRow("29 Feb on 28 Feb") << u"2000-02-29"_s << QDate(2027, 2, 28) << false;
    QTest::newRow("29 Feb on 1 Mar") << u"2000-02-29"_s << QDate(2027, 3, 1) << false;
    QTest::newRow("29 Feb on 29 Feb") << u"2000-02-29"_s << QDate(2028, 2, 29) << true;
}

void TestHrEmployee::birthdayToday()
{
    QFETCH(QString, birth);
    QFETCH(QDate, today);
    QTEST(HrEmployee::fromJson(QJsonObject{{u"birthDate"_s, birth}}).birthdayToday(today), "birthday");
}

void TestHrEmployee::showDays_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << 12.0 << u"12"_s;
    QTest::newRow("half") << 12.5 << u"12,5"_s;
    // The count is rounded to two decimals with halves going up, so 12.345 becomes 12,35. Trailing
    // zeros are dropped, which is why 12.5 shows as 12,5 and not 12,50.
    QTest::newRow("rounds half up") << 12.345 << u"12,35"_s;
    QTest::newRow("two decimals") << 12.25 << u"12,25"_s;
    QTest::newRow("third") << 0.333 << u"0,33"_s;
    // The value rounds to zero and must lose its minus sign too, or "-0" would be shown.
    QTest::newRow("tiny negative is 0") << -0.004 << u"0"_s;
    QTest::newRow("negative") << -3.0 << u"-3"_s;
    QTest::newRow("7.1") << 7.1 << u"7,1"_s;
    QTest::newRow("negative half") << -4.5 << u"-4,5"_s;
}

void TestHrEmployee::showDays()
{
    QFETCH(double, days);
    QTEST(HrEmployee::showDays(days), "shown");
}

void TestHrEmployee::chief_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("position alone") << u" Мастер "_s << QString() << u"Мастер"_s;
    // The position decides whether there is a chief to show; a name without one gives the dash.
    QTest::newRow("name without position") << QString() << u"Иванов"_s << u"—"_s;
    QTest::newRow("both") << u"Мастер"_s << u" Иванов "_s << u"Мастер — Иванов"_s;
}

void TestHrEmployee::chief()
{
    QFETCH(QString, position);
    QFETCH(QString, name);
    QTEST(HrEmployee::showChief(position, name), "shown");
}

void TestHrEmployee::schedules_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("casual");
    QTest::addColumn<QString>("title");
    QTest::newRow("3/3 with blanks") << u" 3/3 "_s << u"3/3"_s << false << u"Сменный 3/3"_s;
    // Letter case matters, so this spelling is an unknown schedule: it works as 5/2, is not casual
    // and is titled as not set.
    QTest::newRow("lower-case casual") << u"приходящий"_s << u"5/2"_s << false << u"не задан"_s;
    QTest::newRow("casual") << u"Приходящий"_s << u"Приходящий"_s << true << u"Приходящий (по часам)"_s;
    QTest::newRow("5/2") << u"5/2"_s << u"5/2"_s << false << u"Пятидневка 5/2"_s;
    QTest::newRow("empty") << QString() << u"5/2"_s << false << u"не задан"_s;
}

void TestHrEmployee::schedules()
{
    QFETCH(QString, schedule);
    const HrEmployee e = HrEmployee::fromJson(QJsonObject{{u"schedule"_s, schedule}});
    QTEST(e.scheduleKind(), "kind");
    QTEST(e.isCasual(), "casual");
    // The title is taken from the raw text and not from scheduleKind(), otherwise an empty
    // schedule would be titled as a five-day week.
    QTEST(HrEmployee::scheduleTitle(schedule), "title");
}

QTEST_GUILESS_MAIN(TestHrEmployee)
#include "tst_hr_employee.moc"

/*
 * Tests the exports of a vacation plan: the calculations they share (day keys, groups, text
 * lines), the HTML pages for one person and for the whole plan, printing, and the Excel workbook.
 * Many cases start from the five rows of plan(), whose dates let the expected counts and cell
 * positions be worked out by hand. Pages and the in-memory sheet are built with the fixed moment
 * kAt, while printing and saving go through doubles that record what was opened or asked. The
 * workbook is also saved to a temporary folder and read back, which covers the written bytes too.
 */
#include "hr/hr_vac_excel.h"
#include "hr/hr_vac_export.h"
#include "shared/export_brand.h"
#include "shared/print/print_double.h"
#include "shared/xlsx/xlsx_reader.h"
#include "shared/zip/zip_archive.h"
#include "support/recording_file_dialogs.h"
#include "support/test_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace {

const auto kActor = u"master@quilmo.local"_s;
// A fixed moment handed to the builders keeps the golden pages, the titles and the file names the
// same on whatever day the tests run.
const QDateTime kAt(QDate(2026, 2, 20), QTime(9, 30));
constexpr int kYear = 2026;

// The day count is taken as given, not worked out from the dates, so a case can pair an unreadable
// date with 5 days or a reversed range with 0.
VacSeg seg(const QString &from, const QString &to, int days, const QString &note = {})
{
    return VacSeg{0, from, to, days, note};
}

// plannedDays becomes the sum of the stated day counts, and overlaps are not merged: the first row
// of plan() gets 10 + 8 = 18, although its segments cover just 12 different days.
VacRow person(const QString &fio, const QString &dept, QList<VacSeg> segments, const QString &position = {})
{
    VacRow row;
    row.fio = fio;
    row.dept = dept;
    row.position = position;
    row.segments = std::move(segments);
    // The sum has to read row.segments, because the parameter was moved from one line earlier.
    for (const VacSeg &s : row.segments)
        row.plannedDays += s.days;
    return row;
}

// August 2026 starts on a Saturday: one person on the 1st, two on the 5th, three on the 4th, four on the 3rd.
// Departments blank, padded and differing in case; a name that needs escaping; a damaged segment.
QList<VacRow> plan()
{
    // The two segments of this row overlap from 5 to 10 August, so anything that counts people per
    // day must still count this row once.
    VacRow first = person(
        u"Иванов <Иван> & сын"_s, u"  Сварка "_s,
        {seg(u"2026-08-01"_s, u"2026-08-10"_s, 10), seg(u"2026-08-05"_s, u"2026-08-12"_s, 8, u"дача"_s)},
        u"Сварщик"_s);
    // The 0 is set on purpose, not left out: personHtmlParts expects it to be printed here and
    // expects the whole phrase to be missing for a row without the field.
    first.vacationLeft = 12.5;
    first.vacationOnStart = 0.0;
    first.firstFrom = u"2026-08-01"_s;
    // These rows add 1, 2, 3 and 7 planned days to the first row's 18, which gives the 31 in the
    // workbook's subtitle. The tests refer to people by their index in this list, so adding or
    // reordering rows shifts the expectations of whoByDay and groups, the cell addresses in
    // workbookReadBack and the golden plan page.
    return {first, person(u"Петров"_s, u"Сварка"_s, {seg(u"2026-08-03"_s, u"2026-08-03"_s, 1)}),
            person(u"абрамов"_s, QString(),
                   {seg(u"2026-08-03"_s, u"2026-08-04"_s, 2), seg(u"2025-13-01"_s, QString(), 0, u"???"_s)}),
            person(u"Борисов"_s, u"   "_s, {seg(u"2026-08-03T08:00:00"_s, u"2026-08-05"_s, 3)}),
            person(u"Яковлев"_s, u"сварка"_s, {seg(u"2026-12-28"_s, u"2027-01-03"_s, 7)})};
}

// A fixture that cannot be opened gives an empty string, so a golden test then fails on the
// comparison with a non-empty page.
QString readFixture(const QString &name)
{
    QFile golden(testDataPath(u"hr/fixtures/"_s + name));
    return golden.open(QIODevice::ReadOnly) ? QString::fromUtf8(golden.readAll()) : QString();
}

} // namespace

// A slot whose name ends in _data fills the table for the slot without that ending, which Qt Test
// then runs once per table row.
class TestHrVacExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayKeys_data();
    void dayKeys();
    void whoByDay();
    void groups();
    void segmentLines_data();
    void segmentLines();
    void subtitle();
    void monthTable_data();
    void monthTable();
    void overviewCounts();
    void personHtmlMatchesGolden();
    void personHtmlParts();
    void planHtmlMatchesGolden();
    void printGoesToPrivateFolder();
    void printOpenerVerdict_data();
    void printOpenerVerdict();
    void emptyPlan();
    void workbookReadBack();
    void workbookStyles();
    void workbookName();
    void sameLengthFileOverwritten();
    void unwritableFolder();
};

void TestHrVacExport::dayKeys_data()
{
    QTest::addColumn<QList<VacSeg>>("segments");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // The segments share the six days from 5 to 10 August, so 10 + 8 - 6 = 12 keys remain.
    QTest::newRow("overlap counted once")
        << QList<VacSeg>{seg(u"2026-08-01"_s, u"2026-08-10"_s, 10), seg(u"2026-08-05"_s, u"2026-08-12"_s, 8)}
        << 12 << u"2026-08-01"_s << u"2026-08-12"_s;
    // Spaces around a date and a time after it are ignored, so both ends become 9 March. An end
    // equal to its start makes one day, since both ends are included.
    QTest::newRow("same day") << QList<VacSeg>{seg(u" 2026-03-09 "_s, u"2026-03-09T23:00:00"_s, 1)} << 1
                              << u"2026-03-09"_s << u"2026-03-09"_s;
    QTest::newRow("into next January")
        << QList<VacSeg>{seg(u"2026-12-28"_s, u"2027-01-03"_s, 7)} << 7 << u"2026-12-28"_s << u"2027-01-03"_s;
    // The keys are 27, 28 and 29 February and 1 March; a common year would give three.
    QTest::newRow("across February of a leap year")
        << QList<VacSeg>{seg(u"2028-02-27"_s, u"2028-03-01"_s, 4)} << 4 << u"2028-02-27"_s << u"2028-03-01"_s;
    QTest::newRow("reversed marks nothing")
        << QList<VacSeg>{seg(u"2026-08-10"_s, u"2026-08-01"_s, 0)} << 0 << QString() << QString();
    // An unreadable or missing start drops the whole segment, even with a valid end and a stated
    // count of 5: the keys come from the dates and not from the days field.
    QTest::newRow("unreadable dates mark nothing")
        << QList<VacSeg>{seg(u"2025-13-01"_s, u"2026-01-05"_s, 5), seg(QString(), u"2026-01-05"_s, 1)} << 0
        << QString() << QString();
    // The limit is counted from the start: 365 days fill 2026, 31 more fill January 2027, and the
    // last 4 end on 4 February. The stated 3652 days play no part.
    QTest::newRow("ten years held to 400 days") << QList<VacSeg>{seg(u"2026-01-01"_s, u"2035-12-31"_s, 3652)}
                                                << 400 << u"2026-01-01"_s << u"2027-02-04"_s;
}

void TestHrVacExport::dayKeys()
{
    QFETCH(QList<VacSeg>, segments);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QSet<QString> keys = vacDayKeys(person(u"А"_s, QString(), segments));
    QCOMPARE(keys.size(), count);
    // first() and last() need a non-empty list, so the cases without keys end here.
    if (count == 0)
        return;
    // A QSet has no order. The keys are yyyy-MM-dd text, where string order equals date order, so
    // sorting puts the earliest and the latest day at the two ends.
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    QCOMPARE(sorted.first(), first);
    QCOMPARE(sorted.last(), last);
}

void TestHrVacExport::whoByDay()
{
    // The result maps a day key to the indexes of the rows away on that day, in plan order.
    const auto who = vacWhoByDay(plan());
    QCOMPARE(who.value(u"2026-08-01"_s), (QList<int>{0}));
    QCOMPARE(who.value(u"2026-08-03"_s), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(who.value(u"2026-08-04"_s), (QList<int>{0, 2, 3}));
    // Row 0 has two segments on the 5th and is listed once. Row 3 is found although its start date
    // carries a time.
    QCOMPARE(who.value(u"2026-08-05"_s), (QList<int>{0, 3}));
    // A vacation that begins in December is followed past the end of the plan's year.
    QCOMPARE(who.value(u"2027-01-01"_s), (QList<int>{4}));
    // The 13th is the first day after the last August segment; a day with nobody away has no entry
    // at all, not an empty list.
    QVERIFY(!who.contains(u"2026-08-13"_s));
}

void TestHrVacExport::groups()
{
    // A group holds a department name and indexes into the plan, not copies of the rows.
    const QList<VacGroup> groups = vacGroups(plan());
    QCOMPARE(groups.size(), 3);
    // Character by character: "Б" before "С" before "с"; blank and padded departments fall together.
    QCOMPARE(groups.at(0).name, u"Без участка"_s);
    // Compared as written, the capital "Б" would come before the small "а", and this list would be
    // 3, 2.
    QCOMPARE(groups.at(0).rows, (QList<int>{2, 3})); // "абрамов" before "Борисов": by the lower-case name
    QCOMPARE(groups.at(1).name, u"Сварка"_s);
    QCOMPARE(groups.at(1).rows, (QList<int>{0, 1}));
    // Unlike the sorting of people, department names keep their case, so this one stays apart from
    // the group before it.
    QCOMPARE(groups.at(2).name, u"сварка"_s);
    QCOMPARE(groups.at(2).rows, (QList<int>{4}));
    QVERIFY(vacGroups({}).isEmpty());
}

void TestHrVacExport::segmentLines_data()
{
    QTest::addColumn<QList<VacSeg>>("segments");
    QTest::addColumn<QString>("dates");
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << QList<VacSeg>{} << u"—"_s << u"Отпуск не намечен."_s;
    // The short text gives a bare count in brackets, while the line adds the unit and a total. The
    // total sums the stated days, 10 + 7 = 17, and the time in the second start is dropped.
    QTest::newRow("two")
        << QList<VacSeg>{seg(u"2026-08-01"_s, u"2026-08-10"_s, 10),
                         seg(u"2026-12-28T00:00:00"_s, u"2027-01-03"_s, 7)}
        << u"01.08.2026 — 10.08.2026 (10)  ·  28.12.2026 — 03.01.2027 (7)"_s
        << u"01.08.2026 — 10.08.2026 (10 дн.)  ·  28.12.2026 — 03.01.2027 (7 дн.) · всего 17 дн."_s;
    // A date that cannot be read is shown as it was stored, and a missing end leaves nothing after
    // the dash, hence the two spaces before the bracket.
    QTest::newRow("damaged shown as written")
        << QList<VacSeg>{seg(u"2025-13-01"_s, QString(), 0)} << u"2025-13-01 —  (0)"_s
        << u"2025-13-01 —  (0 дн.) · всего 0 дн."_s;
}

void TestHrVacExport::segmentLines()
{
    QFETCH(QList<VacSeg>, segments);
    const VacRow row = person(u"А"_s, QString(), segments);
    // QTEST compares with the named column of the current table row, so these two columns need no
    // QFETCH.
    QTEST(vacDatesText(row), "dates");
    QTEST(_vacSegsLine(row), "line");
}

void TestHrVacExport::subtitle()
{
    // The people and day counts are passed in by the caller. The 33 here belongs to no row list in
    // this test.
    QCOMPARE(vacExportSubtitle(5, 33, kActor, u"Сварка"_s, kYear, kAt),
             u"Год: 2026 · Участок: Сварка · Сотрудников: 5 · Намечено дней: 33 · Сформировал: "
             u"master@quilmo.local · Дата: 20.02.2026"_s);
    // An empty actor or department removes its label as well, while counts of 0 are still written
    // out.
    QCOMPARE(vacExportSubtitle(0, 0, QString(), QString(), 2027, kAt),
             u"Год: 2027 · Сотрудников: 0 · Намечено дней: 0 · Дата: 20.02.2026"_s);
}

void TestHrVacExport::monthTable_data()
{
    // The columns hold the month, the number of empty cells before the 1st, and the number of week
    // rows.
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("leading");
    QTest::addColumn<int>("weeks");
    QTest::newRow("June 2026 starts on a Monday") << 6 << 0 << 5;
    // Five empty cells and 31 days make 36 cells, one more than five weeks can hold, so a sixth
    // row is needed.
    QTest::newRow("August 2026: 31 days from a Saturday") << 8 << 5 << 6;
    // The 1st is a Sunday, so six empty cells and 28 days make 34 cells, which take five rows.
    QTest::newRow("February 2026: four whole weeks") << 2 << 6 << 5;
}

void TestHrVacExport::monthTable()
{
    QFETCH(int, month);
    QFETCH(int, leading);
    QFETCH(int, weeks);
    const QString html = _vacMonthTable(kYear, month, {});
    // Splitting on the row tag leaves the text before the first row, then the name row and the
    // weekday row; mid(3) skips these three pieces and keeps the weeks.
    const QStringList rows = html.split(u"<tr>"_s).mid(3); // after the name and the weekdays
    QCOMPARE(rows.size(), weeks);
    // The last week must be filled up to seven cells too, not just the first.
    for (const QString &row : rows)
        QCOMPARE(row.count(u"<td"_s), 7);
    const QString firstWeek = rows.first();
    QCOMPARE(firstWeek.count(u"class=\"nd\""_s), leading);
    // The first day cell must start right after the empty ones. Each empty cell is 20 characters
    // long, so in August the position is 5 * 20 = 100; for June it is 0.
    QCOMPARE(firstWeek.indexOf(u"<td class=\"d"_s), leading * int(u"<td class=\"nd\"></td>"_s.size()));
}

void TestHrVacExport::overviewCounts()
{
    // vacOverviewDays returns a function that _vacMonthTable calls for a date. It gives a class
    // name and a number, or nothing when nobody is away.
    const VacDayCell cell = vacOverviewDays(plan());
    // Joins class and number into one text, so that a wrong value of either shows up in a single
    // comparison; a day without a mark becomes an empty string.
    const auto kindOn = [&](int day) {
        const auto mark = cell(QDate(kYear, 8, day));
        return mark ? mark->kind + u":"_s + QString::number(mark->number) : QString();
    };
    QCOMPARE(kindOn(1), u"c1:1"_s);
    QCOMPARE(kindOn(5), u"c2:2"_s);
    QCOMPARE(kindOn(4), u"c3:3"_s);
    // Four people still get class c3, the one used for three, but the number goes on counting.
    QCOMPARE(kindOn(3), u"c3:4"_s);
    QCOMPARE(kindOn(20), QString());
    // The cells show how many people are away in place of the day number: the second cell is 2
    // August and reads 1. After the row break come the 3rd, 4th and 5th with 4, 3 and 2.
    const QString august = _vacMonthTable(kYear, 8, cell);
    // The 1st is a Saturday: the weekend class stays beside the count's.
    QVERIFY(august.contains(
        u"<td class=\"d c1 we\">1</td><td class=\"d c1 we\">1</td></tr><tr><td class=\"d c3\">4</td>"
        u"<td class=\"d c3\">3</td><td class=\"d c2\">2</td>"_s));
}

void TestHrVacExport::personHtmlMatchesGolden()
{
    // The golden page is compared as a whole, so any change to the markup, the styles or the
    // wording needs a new fixture file.
    const QString html = buildVacPersonHtml(ExportBrand{}, kActor, plan().first(), kYear, kAt);
    QCOMPARE(html, readFixture(u"vac_person_golden.html"_s));
}

void TestHrVacExport::personHtmlParts()
{
    const VacRow first = plan().first();
    const QString html = buildVacPersonHtml(ExportBrand{}, kActor, first, kYear, kAt);
    QVERIFY(html.contains(
        u"<title>КВИЛМО-2 — ПЛАН ОТПУСКА — Иванов &lt;Иван&gt; &amp; сын (20.02.2026)</title>"_s));
    // The escaped form being present does not rule out a raw copy elsewhere on the page, so that
    // is checked separately.
    QVERIFY(!html.contains(u"<Иван>"_s));
    // A figure of 0 by the start is still a figure.
    QVERIFY(
        html.contains(u"<b>Остаток отпуска на 20.02.2026: 12,5 дн.</b> · к 01.08.2026 накопится 0 дн."_s));
    // The total is the sum of the stated days, 18, and not the 12 different days marked in the
    // calendar.
    QVERIFY(html.contains(u"<td colspan=\"2\"><b>Всего</b></td><td><b>18</b></td><td></td>"_s));

    // A row with no segments and no figure for the start day. The balance must close its div
    // straight away, with no phrase about days to be gained.
    VacRow bare = person(u"Петров"_s, QString(), {});
    bare.vacationLeft = -3;
    const QString empty = buildVacPersonHtml(ExportBrand{}, QString(), bare, 2027, kAt);
    QVERIFY(empty.contains(u"<b>Остаток отпуска на 20.02.2026: -3 дн.</b></div>"_s));
    QVERIFY(empty.contains(u"<div class=\"ed\">Отпуск на 2027 год не намечен.</div>"_s));
    QVERIFY(!empty.contains(u"class=\"segs\""_s));
    QVERIFY(!empty.contains(u"Сформировал"_s));
    // Without segments no calendar day may carry the class for a day off.
    QVERIFY(!empty.contains(u"class=\"d on"_s));
}

void TestHrVacExport::planHtmlMatchesGolden()
{
    const QString html = buildVacPlanHtml(ExportBrand{}, kActor, plan(), QString(), kYear, kAt);
    QCOMPARE(html, readFixture(u"vac_plan_golden.html"_s));
    QVERIFY(html.contains(u"<div class=\"dept\">Без участка — 2 чел.</div>"_s));
    QVERIFY(html.contains(u"<div class=\"eh\"><b>Иванов &lt;Иван&gt; &amp; сын</b> — Сварщик</div>"_s));
}

void TestHrVacExport::printGoesToPrivateFolder()
{
    // The scope puts a double in place of the platform, so the prints below open no viewer and
    // their file addresses can be read from print.platform->opened.
    PrintDoubleScope print;
    // An empty optional means the print went through; otherwise it holds the text to show to the
    // user.
    QCOMPARE(QCoro::waitFor(printVacPerson(plan().first(), kActor, kYear)), std::nullopt);
    QCOMPARE(QCoro::waitFor(printVacPlan(plan(), kActor, QString(), kYear)), std::nullopt);
    QCOMPARE(print.platform->opened.size(), 2);
    const QFileInfo one(print.platform->opened.at(0).toLocalFile());
    const QFileInfo all(print.platform->opened.at(1).toLocalFile());
    QVERIFY(QRegularExpression(u"^quilmo_otpusk_\\d+\\.html$"_s).match(one.fileName()).hasMatch());
    QVERIFY(QRegularExpression(u"^quilmo_plan_otpuskov_\\d+\\.html$"_s).match(all.fileName()).hasMatch());
    // Both prints share one folder, so the permission check below covers the two files.
    QCOMPARE(one.absolutePath(), all.absolutePath());
    // Mode 0700: the owner reads, writes and enters; the group and the others nothing.
    const QFile::Permissions folder = QFileInfo(one.absolutePath()).permissions();
    QCOMPARE(folder & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(folder & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                       QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    // The file must outlive the call that wrote it, since a viewer may read it after the print
    // function has returned.
    QFile written(one.filePath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(written.readAll()).contains(u"Иванов &lt;Иван&gt; &amp; сын"_s));

    // From here on the double refuses to open files. The message then has to name the file, so
    // that the user can still find it.
    print.platform->openSucceeds = false;
    // The path is read after the print has run, because the file name contains digits that the
    // test cannot know beforehand. It is converted to native separators, as in the message.
    const auto opened = [&print] {
        return QDir::toNativeSeparators(print.platform->opened.last().toLocalFile());
    };
    const auto person = QCoro::waitFor(printVacPerson(plan().first(), kActor, kYear));
    QCOMPARE(person,
             u"Не удалось подготовить отпуск к печати.\nНе удалось открыть файл в программе просмотра: "_s +
                 opened());
    const auto whole = QCoro::waitFor(printVacPlan(plan(), kActor, QString(), kYear));
    QCOMPARE(whole,
             u"Не удалось подготовить план к печати.\nНе удалось открыть файл в программе просмотра: "_s +
                 opened());
}

void TestHrVacExport::printOpenerVerdict_data()
{
    // The rows come from a shared helper, and they must include the openerExit column fetched
    // below.
    addOpenerVerdictRows();
}

// On a machine with no program for the file each print says so, instead of nothing at all.
void TestHrVacExport::printOpenerVerdict()
{
#ifdef Q_OS_WIN
    // QSKIP leaves the function, so the stub opener is not set up on Windows.
    QSKIP("the shell answers on Windows");
#endif
    QFETCH(int, openerExit);
    // The stub stands in for the system's opener and ends with the exit code of the current row;
    // it has to stay in scope for both prints.
    StubOpenerScope opener(openerExit);
    QVERIFY(opener.ready());
    // The helper receives the start of the failure text. The two prints differ in it, since one
    // speaks of a person's vacation and the other of the plan.
    checkOpenerVerdict(QCoro::waitFor(printVacPerson(plan().first(), kActor, kYear)),
                       u"Не удалось подготовить отпуск к печати.\nНе удалось открыть файл"_s);
    checkOpenerVerdict(QCoro::waitFor(printVacPlan(plan(), kActor, QString(), kYear)),
                       u"Не удалось подготовить план к печати.\nНе удалось открыть файл"_s);
}

void TestHrVacExport::emptyPlan()
{
    PrintDoubleScope print;
    RecordingFileDialogs dialogs;
    // The check for an empty plan comes before any work: the lines below confirm that no file was
    // opened and no save dialog appeared.
    QCOMPARE(QCoro::waitFor(printVacPlan({}, kActor, QString(), kYear)),
             u"В плане никого нет — печатать нечего."_s);
    QCOMPARE(saveVacExcel(nullptr, {}, kActor, QString(), kYear),
             u"В плане никого нет — выгружать нечего."_s);
    QVERIFY(print.platform->opened.isEmpty());
    QVERIFY(dialogs.calls.isEmpty());
    // A cancelled save dialog says nothing.
    dialogs.cancel();
    // An empty optional stands for a cancelled save, while success and failure both return a text.
    // The call count shows that the dialog really was asked this time.
    QCOMPARE(saveVacExcel(nullptr, plan(), kActor, QString(), kYear), std::nullopt);
    QCOMPARE(dialogs.calls.size(), 1);
}

void TestHrVacExport::workbookReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.xlsx"_s);
    RecordingFileDialogs dialogs;
    // The answer has to be set before the save, which takes its path from the dialog.
    dialogs.answer(path);
    // The department passed here goes into the subtitle and does not filter: all five rows are
    // exported, whatever their department. Choosing the rows is up to the caller.
    QCOMPARE(saveVacExcel(nullptr, plan(), kActor, u"Сварка"_s, kYear), u"Выгружено сотрудников: 5."_s);
    QCOMPARE(dialogs.calls.first().caption, u"Сохранить план отпусков"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const Xlsx::ReadResult book = Xlsx::readWorkbook(bytes);
    QVERIFY(book.ok());
    const Xlsx::ReadSheet &sheet = book.sheets.first();
    QCOMPARE(sheet.name, u"План отпусков"_s);
    // text() counts rows and columns from 0, while cell() takes spreadsheet addresses, so text(4,
    // 0) below is cell A5, right above the calendars.
    QCOMPARE(sheet.text(1, 0), u"ПЛАН ОТПУСКОВ"_s);
    QVERIFY(sheet.text(2, 0).contains(u"Участок: Сварка · Сотрудников: 5 · Намечено дней: 31"_s));
    QCOMPARE(sheet.text(4, 0), u"Сводно: сколько человек в отпуске в каждый день"_s);
    // The overview from spreadsheet row 6: January at A, February at I, July in the second band.
    QCOMPARE(sheet.cell(u"A6"_s).text, u"Январь"_s);
    QVERIFY(sheet.cell(u"A6"_s).bold);
    QCOMPARE(sheet.cell(u"I6"_s).text, u"Февраль"_s);
    // A month takes seven columns and a narrow gap, so the sixth one, June, starts at 0-based
    // column 5 * 8 = 40, which is AO.
    QCOMPARE(sheet.cell(u"AO7"_s).text, u"пн"_s);
    // A band of six months is nine rows high: name, weekdays, six weeks and a blank row. That puts
    // the second band at 6 + 9 = 15.
    QCOMPARE(sheet.cell(u"A15"_s).text, u"Июль"_s);
    QCOMPARE(sheet.cell(u"I15"_s).text, u"Август"_s);
    // August 2026 starts on a Saturday: the 1st in its sixth column, the 3rd (four away) in the next week.
    const Xlsx::ReadCell first = sheet.cell(u"N17"_s);
    QCOMPARE(first.kind, Xlsx::ReadCell::Kind::Number);
    QCOMPARE(first.number, 1.0);
    QCOMPARE(first.fill, QColor(0xD9, 0xF0, 0xDD));
    // The 13th is a Thursday, the fourth column from I, in the third week, row 17 + 2. With nobody
    // away the cell falls back to the day number.
    QCOMPARE(sheet.cell(u"L19"_s).number, 13.0); // the 13th: nobody, its day number
    QVERIFY(!sheet.cell(u"L19"_s).fill.isValid());
    QVERIFY(!sheet.cell(u"L19"_s).bold);
    const Xlsx::ReadCell third = sheet.cell(u"I18"_s);
    QCOMPARE(third.number, 4.0);
    QVERIFY(third.bold);
    QCOMPARE(third.fill, QColor(0xF3, 0xB1, 0xB3));
    QCOMPARE(sheet.cell(u"J18"_s).number, 3.0);
    QCOMPARE(sheet.cell(u"I22"_s).number, 31.0); // the 31st, a Monday, in the sixth week
    // Groups: "Без участка" first, heading one row after the overview, its first person two rows further;
    // each person takes two lines and an 18-row calendar.
    QCOMPARE(sheet.cell(u"A25"_s).text, u"Без участка — 2 чел."_s);
    QCOMPARE(sheet.cell(u"A27"_s).text, u"абрамов"_s);
    QCOMPARE(sheet.cell(u"A28"_s).text,
             u"03.08.2026 — 04.08.2026 (2 дн.)  ·  2025-13-01 —  (0 дн.) · всего 2 дн."_s);
    QCOMPARE(sheet.cell(u"A29"_s).text, u"Январь"_s);
    QCOMPARE(sheet.cell(u"A47"_s).text, u"Борисов"_s);
    QCOMPARE(sheet.cell(u"A68"_s).text, u"Сварка — 2 чел."_s);
    QCOMPARE(sheet.cell(u"A70"_s).text, u"Иванов <Иван> & сын — Сварщик"_s);
    // This calendar starts at row 72, its second band at 81, and the first week two rows lower at
    // 83. The cell holds the day number here, not a count of people.
    QCOMPARE(sheet.cell(u"N83"_s).number, 1.0); // his 1 August
    QCOMPARE(sheet.cell(u"N83"_s).fill, QColor(0xBF, 0xE8, 0xC6));
    QCOMPARE(sheet.cell(u"A90"_s).text, u"Петров"_s);
    QCOMPARE(sheet.cell(u"A111"_s).text, u"сварка — 1 чел."_s);
    QCOMPARE(sheet.cell(u"A113"_s).text, u"Яковлев"_s);
    // The last person ends at row 132 and one row stays blank, so the closing note is also the
    // last row of the sheet.
    QCOMPARE(sheet.cell(u"A134"_s).text, QString::fromUtf8(kVacClosingNote));
    QCOMPARE(sheet.rowCount, 134);

    // Widths of the 47 columns: every eighth narrow, the rest wide, none beyond AU.
    ZipArchive zip;
    QCOMPARE(zip.open(bytes), ZipArchive::Open::Ok);
    const QString xml = QString::fromUtf8(zip.read(u"xl/worksheets/sheet1.xml"_s).value_or(QByteArray()));
    QMap<int, double> widths;
    // The pattern relies on min, max and width being written in this order at the start of the
    // tag.
    const QRegularExpression col(u"<col min=\"(\\d+)\" max=\"(\\d+)\" width=\"([\\d.]+)\""_s);
    for (auto it = col.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // One tag may cover a range of columns, so it is spread over single columns before
        // counting.
        for (int c = m.captured(1).toInt(); c <= m.captured(2).toInt(); ++c)
            widths[c] = m.captured(3).toDouble();
    }
    // Six months of eight columns, less the gap after the last one, make 47. The count and the
    // highest key together show that no column is missing and none lies beyond.
    QCOMPARE(widths.size(), 47);
    QCOMPARE(widths.lastKey(), 47);
    // Columns 8, 16, 24, 32 and 40 are the gaps and must match column 8; the others must match
    // column 1.
    for (int c = 1; c <= 47; ++c)
        QCOMPARE(widths.value(c), widths.value(c % 8 == 0 ? 8 : 1));
    QVERIFY(widths.value(8) < widths.value(1));
}

void TestHrVacExport::workbookStyles()
{
    Xlsx::Sheet sheet(u"План отпусков"_s);
    // Fills the sheet in memory, with no file or dialog, so that cell styles can be read directly
    // and the moment can be fixed.
    _vacFillSheet(sheet, plan(), kActor, QString(), kYear, kAt);
    struct Expected
    {
        // Position, then the expected weight, then the colours. An invalid fill means the cell
        // must have none.
        int row, column;
        bool bold;
        QColor font, fill, border;
    };
    // 0-based: the overview's August band starts at row 14, column 8.
    const QList<Expected> cells{
        {16, 13, true, Qt::black, QColor(0xD9F0DD), QColor(0x2F7D32)}, // 1 Aug: one away
        {18, 13, false, QColor(0x888888), QColor(), QColor(0xDDDDDD)}, // 15 Aug: a Saturday, nobody away
        {17, 10, true, Qt::black, QColor(0xF6D9A8), QColor(0xB86E00)}, // 5 Aug: two
        {17, 9, true, Qt::black, QColor(0xF3B1B3), QColor(0xB3151B)},  // 4 Aug: three
        {17, 8, true, Qt::black, QColor(0xF3B1B3), QColor(0xB3151B)},  // 3 Aug: four, still the same look
        {18, 11, false, Qt::black, QColor(), QColor(0xDDDDDD)},        // 13 Aug: a plain Thursday
    };
    for (const Expected &e : cells) {
        const Xlsx::CellStyle style = sheet.style(e.row, e.column);
        QCOMPARE(style.fontSize, 8.0);
        QCOMPARE(style.bold, e.bold);
        QCOMPARE(style.fontColor.rgb(), e.font.rgb());
        // Validity is compared first, because rgb() of an invalid colour reads as black and would
        // hide a missing fill.
        QCOMPARE(style.fill.isValid(), e.fill.isValid());
        if (e.fill.isValid())
            QCOMPARE(style.fill.rgb(), e.fill.rgb());
        QVERIFY(style.border);
        QCOMPARE(style.borderColor.rgb(), e.border.rgb());
        QCOMPARE(style.alignment, Qt::AlignCenter);
    }
    // A person's own day: the "on" look, which also replaces the weekend's (1 Aug is a Saturday).
    const int ivanov = 71; // 0-based first row of his calendar
    // The second band starts 9 rows below the first, and 2 more rows skip the month name and the
    // weekdays. Column 13 is August's first column, 8, plus 5 for Saturday.
    const Xlsx::CellStyle on = sheet.style(ivanov + 9 + 2, 13);
    QVERIFY(on.bold);
    QCOMPARE(on.fill.rgb(), QColor(0xBFE8C6).rgb());
    QCOMPARE(on.borderColor.rgb(), QColor(0x2F7D32).rgb());
    QCOMPARE(on.fontColor.rgb(), QColor(Qt::black).rgb());
    // Row 6 holds the weekday names and row 5, checked below, the month names; both differ in size
    // from the day cells' 8.
    const Xlsx::CellStyle weekdays = sheet.style(6, 0);
    QCOMPARE(weekdays.fontSize, 7.0);
    QCOMPARE(weekdays.fontColor.rgb(), QColor(0x777777).rgb());
    QCOMPARE(sheet.style(5, 0).fontSize, 9.0);
    QVERIFY(sheet.style(5, 0).bold);
}

void TestHrVacExport::workbookName()
{
    // Without a department its part of the name is left out together with its underscore.
    QCOMPARE(_vacExcelName(kYear, QString(), kAt), u"КВИЛМО-2_План_отпусков_2026_20.02.2026.xlsx"_s);
    // The colon and the slash, which file names cannot hold on Windows, each become an underscore,
    // while the space stays. The year is the plan's and the date is that of the export.
    QCOMPARE(_vacExcelName(2027, u"Цех: 1/2"_s, kAt),
             u"КВИЛМО-2_План_отпусков_2027_Цех_ 1_2_20.02.2026.xlsx"_s);
}

void TestHrVacExport::sameLengthFileOverwritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.xlsx"_s);
    RecordingFileDialogs dialogs;
    dialogs.answer(path);
    // The first export serves to learn the length of a real workbook.
    QVERIFY(saveVacExcel(nullptr, plan(), kActor, QString(), kYear));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    // A file of exactly that length but other content stands there now: the export replaces it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(first.size(), 'x'));
    // Closing flushes the filler to disk, so the export below meets a file of the full length.
    file.close();
    dialogs.answer(path);
    QCOMPARE(saveVacExcel(nullptr, plan(), kActor, QString(), kYear), u"Выгружено сотрудников: 5."_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray second = file.readAll();
    // Not compared by size: the workbook carries the moment it was written, so two exports can differ by a
    // byte once compressed.
    QVERIFY(Xlsx::readWorkbook(second).ok());
}

void TestHrVacExport::unwritableFolder()
{
    // A "folder" that is a file stops every user, the administrator too.
    QTemporaryDir dir;
    // With a plain file in the folder's place, the path below cannot be created whatever rights
    // the user has, so the result does not depend on the account running the tests.
    QFile blocker(dir.filePath(u"folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingFileDialogs dialogs;
    dialogs.answer(blocker.fileName() + u"/plan.xlsx"_s);
    const auto text = saveVacExcel(nullptr, plan(), kActor, QString(), kYear);
    QVERIFY(text);
    QVERIFY2(text->startsWith(u"Не удалось сохранить файл.\n"_s), qPrintable(*text));
    // A text longer than its first line shows that a reason follows; its wording comes from
    // elsewhere and is not fixed here.
    QVERIFY(text->size() > u"Не удалось сохранить файл.\n"_s.size());
    QVERIFY(!text->contains(u"Выгружено"_s));
}

// The test class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestHrVacExport)
#include "tst_hr_vac_export.moc"

/*
 * Drives the vacation year dialog through real mouse clicks on its calendars and checks the chosen
 * days, the message shown and the requests that reach a local test server. The seams read private
 * state, tapDay turns a date into a click, and the tests compare the result. Pure selection rules
 * run on a dialog built directly by dialogOf, with callbacks that refuse to save. Saving is tested
 * through the plan screen, because the add and the reload after it are the screen's side of the
 * work. Answers that must arrive in a set order are held by the server under a name and released
 * by the test.
 */
#include "hr/hr_vac_month_grid.h"
#include "hr/hr_vac_plan_screen.h"
#include "hr/hr_vac_year_dialog.h"
#include "support/answers_taken.h"
#include "support/click_button.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/vac_plan_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace VacFixture;
using Answer = LocalServer::Answer;

// What the dialog holds behind its calendars: the chosen days, the picked segment, the refreshed row, the
// figure left, the saving and its refusal, the rule broken; and a today other than the machine's.
struct VacYearDialog::TestSeam
{
    // A nested struct is a member of its class, so it may read the private fields. This one
    // returns a reference: it shows the row as it is now, including after a reload, and must not
    // outlive the dialog.
    static const VacRow &row(const VacYearDialog &dialog) { return dialog.m_row; }
    static std::optional<QDate> first(const VacYearDialog &dialog) { return dialog.m_first; }
    static std::optional<QDate> second(const VacYearDialog &dialog) { return dialog.m_second; }
    static std::optional<VacSeg> picked(const VacYearDialog &dialog) { return dialog.m_picked; }
    static std::optional<double> leftFigure(const VacYearDialog &dialog) { return dialog.m_left; }
    static bool isSaving(const VacYearDialog &dialog) { return dialog.saving(); }
    static QString error(const VacYearDialog &dialog) { return dialog.m_error; }
    static QString _problem(const VacYearDialog &dialog) { return dialog._problem(); }
    // Call it before the first tap: the dialog refuses days before its today, so fixed dates would
    // otherwise depend on the machine's clock.
    static void setToday(VacYearDialog &dialog, const QDate &today) { dialog.setToday(today); }
};
using Seam = VacYearDialog::TestSeam;

// Which month a calendar shows and where a day's cell stands in it.
struct VacMonthGrid::TestSeam
{
    static const VacMonthLayout &layoutOf(const VacMonthGrid &grid) { return grid.m_layout; }
    // The centre of the cell, in the grid's own coordinates, which is what QTest::mouseClick
    // expects. Rounding to whole pixels cannot leave the cell from there.
    static QPoint pointOf(const VacMonthGrid &grid, const QDate &day)
    {
        return grid.m_layout.cellRect(day).center().toPoint();
    }
};

struct HrVacPlanScreen::TestSeam
{
    static bool hasPlan(const HrVacPlanScreen &screen) { return screen.m_plan.hasValue(); }
};

namespace {

const auto kActor = u"master@quilmo.local"_s;
const auto kPast = u"Прошедшие даты недоступны: отпуск планируется начиная с сегодняшнего дня."_s;

// Stands in for the register's add where a test only selects days. It ends in a failure, so a save
// started by mistake could not pass for a successful one.
QCoro::Task<Api::Result<>> neverAdd(VacRow, QString, QString, QString)
{
    co_return Api::fail({.words = u"не вызывается"_s});
}

QCoro::Task<Api::Result<>> neverDel(VacRow, VacSeg)
{
    co_return Api::fail({.words = u"не вызывается"_s});
}

// A dialog of the plan year 2027 whose today is 10 June 2027; Сидоров has 1–14 July and 1–5 March planned.
// Clicks the day in its month's calendar, as the user picks it.
void tapDay(VacYearDialog &dialog, const QDate &day)
{
    // Year and month must both match: a 2027 dialog also shows January 2028, and the month alone
    // would not tell it from January 2027.
    for (VacMonthGrid *grid : dialog.findChildren<VacMonthGrid *>())
        if (VacMonthGrid::TestSeam::layoutOf(*grid).year == day.year() &&
            VacMonthGrid::TestSeam::layoutOf(*grid).month == day.month()) {
            QTest::mouseClick(grid, Qt::LeftButton, {}, VacMonthGrid::TestSeam::pointOf(*grid, day));
            return;
        }
    // QFAIL returns from this helper only. The test is marked failed, but its caller carries on
    // with the next line.
    QFAIL("no calendar shows that day");
}

// Presses the button that adds the chosen range and waits until the saving has ended.
void saveRange(VacYearDialog *dialog)
{
    // The range must be complete and free of problems, since click() does nothing on a disabled
    // button. The wait below would then end at once, so callers also check the request or the
    // resulting message.
    dialog->findChild<QPushButton *>(u"add"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!Seam::isSaving(*dialog), TestTime::ceilingMs());
}

// With today at 10 June, segment 32 in March is past and segment 31 in July is ahead. Segment 33
// has no dates: the cases in taps() expect it neither to catch a tap nor to count as an overlap.
// The last two callbacks find no row and ignore the one they are given.
std::unique_ptr<VacYearDialog> dialogOf(int year = 2027, QDate today = QDate(2027, 6, 10))
{
    const QJsonObject json = row(7, u"Сидоров"_s, u"Цех"_s,
                                 {seg(31, QDate(year, 7, 1), QDate(year, 7, 14), u"море"_s),
                                  seg(32, QDate(year, 3, 1), QDate(year, 3, 5)), seg(33, QDate(), QDate())});
    auto dialog = std::make_unique<VacYearDialog>(
        *VacRow::fromJson(json, true), year, kActor, neverAdd, neverDel,
        [](qint64) { return std::optional<VacRow>(); }, [](VacRow) {});
    Seam::setToday(*dialog, today);
    return dialog;
}

QString labelText(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    // isVisibleTo asks whether the label would show if the root were shown, so it works for
    // dialogs that are built but not opened. A missing or hidden label gives an empty string, the
    // same as no message.
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

} // namespace

class TestHrVacYearDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so request counts and
    // lastRequest cover the current case.
    void init() { env.server.clearRequests(); }
    void monthGrid();
    void taps_data();
    void taps();
    void problems_data();
    void problems();
    void staleLeftAfterReset();
    void serverOverlapKeepsRange();
    void addWhoseReloadLostTheRow();
    void reopenedWhileAddIsOut();

private:
    // The plan screen of this year with Сидоров, and his year dialog opened from it, its today 1 January.
    VacYearDialog *openOnScreen(HrVacPlanScreen &screen, int year)
    {
        // The answers are set before the screen is shown and loads its plan. The row has no
        // segments, so the dialog itself finds no overlap with any range.
        env.server.on("GET", u"/hr/vac-plan"_s, Answer::json(plan(year, {row(7, u"Сидоров"_s, u"Цех"_s)})));
        env.server.on("GET", u"/hr/vac-plan/left-on"_s, okAnswer({{u"left"_s, 28}}));
        screen.show();
        // QTRY_VERIFY contains a plain return, which does not compile in a function that returns a
        // pointer; the lambda gives it a void function to leave. A failure therefore does not stop
        // openOnScreen, and callers verify the dialog they get.
        [&] { QTRY_VERIFY(HrVacPlanScreen::TestSeam::hasPlan(screen)); }();
        // The list shows a button per person that opens the year.
        screen.findChild<QPushButton *>(u"modeList"_s)->click();
        [&] { QTRY_VERIFY(shownButton(&screen, u"open"_s)); }();
        shownButton(&screen, u"open"_s)->click();
        VacYearDialog *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = shownDialog<VacYearDialog>()) != nullptr); }();
        // Callers pass the machine's current year. Setting today to 1 January keeps their February
        // and March dates selectable on whatever day the tests run.
        Seam::setToday(*dialog, QDate(year, 1, 1));
        return dialog;
    }

    // One server serves all the tests, so each sets the answers it depends on. Setting the same
    // method and path again replaces the earlier answer.
    TestEnv env;
};

void TestHrVacYearDialog::monthGrid()
{
    // February 2027 starts on a Monday: no blank before the 1st.
    const VacMonthLayout feb{2027, 2, 24, false};
    QCOMPARE(feb.cellRect(QDate(2027, 2, 1)).left(), 0.0);
    // cellRect and dayAt must be inverses: the centre of a day's cell leads back to that day.
    QCOMPARE(feb.dayAt(feb.cellRect(QDate(2027, 2, 28)).center()), QDate(2027, 2, 28));
    // May 2027 starts on a Saturday and needs six weeks: the 31st sits in the sixth row.
    const VacMonthLayout may{2027, 5, 18, true};
    QVERIFY(may.compact());
    const QRectF first = may.cellRect(QDate(2027, 5, 1));
    // Weeks start on Monday, so Saturday is column 5 and its left edge is 5 × 18 = 90.
    QCOMPARE(first.left(), 5.0 * 18);
    // The 31st has index 5 blanks + 30 = 35, and 35 / 7 = 5 puts it five rows below the first.
    QCOMPARE(may.cellRect(QDate(2027, 5, 31)).top(), first.top() + 5 * 18);
    QVERIFY(may.cellRect(QDate(2027, 5, 31)).bottom() <= may.size().height());
    // x = 1 in the first row is the Monday column, a blank before the 1st. It must give an invalid
    // date, not a day of April.
    QVERIFY(!may.dayAt(QPointF(1, first.center().y())).isValid());
}

void TestHrVacYearDialog::taps_data()
{
    // A null date means that end is not chosen, and picked 0 means no segment. The error column is
    // for a tap that was refused; the problem column is for a range that was accepted but breaks a
    // rule.
    QTest::addColumn<QList<QDate>>("taps");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("second");
    QTest::addColumn<qint64>("picked");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("problem");
    const QString overlap =
        u"Пересекается с уже намеченным отпуском 01.07.2027 — 14.07.2027. Уберите тот отрезок или выберите "
        "другие даты."_s;
    // 9 June is the day just before the dialog's today, the nearest date that must be refused.
    QTest::newRow("past first") << QList<QDate>{QDate(2027, 6, 9)} << QDate() << QDate() << qint64(0) << kPast
                                << QString();
    QTest::newRow("next January first")
        << QList<QDate>{QDate(2028, 1, 5)} << QDate() << QDate() << qint64(0)
        << u"Первый день отпуска должен быть в 2027 году: январь следующего года здесь только для конца отпуска."_s
        << QString();
    QTest::newRow("next January as the end")
        << QList<QDate>{QDate(2027, 12, 28), QDate(2028, 1, 3)} << QDate(2027, 12, 28) << QDate(2028, 1, 3)
        << qint64(0) << QString() << QString();
    QTest::newRow("past second keeps the first")
        << QList<QDate>{QDate(2027, 8, 10), QDate(2027, 6, 1)} << QDate(2027, 8, 10) << QDate() << qint64(0)
        << kPast << QString();
    // The ends are kept in the order they were tapped, not sorted. Code that needs the start has
    // to take the earlier one, as the lookup check in taps() does.
    QTest::newRow("reversed") << QList<QDate>{QDate(2027, 8, 20), QDate(2027, 8, 10)} << QDate(2027, 8, 20)
                              << QDate(2027, 8, 10) << qint64(0) << QString() << QString();
    // A second tap on the same day makes a one-day range; it does not undo the first tap.
    QTest::newRow("same day") << QList<QDate>{QDate(2027, 8, 10), QDate(2027, 8, 10)} << QDate(2027, 8, 10)
                              << QDate(2027, 8, 10) << qint64(0) << QString() << QString();
    QTest::newRow("inside a segment picks it")
        << QList<QDate>{QDate(2027, 7, 3)} << QDate() << QDate() << qint64(31) << QString() << QString();
    // 2 March is before today, yet there is no error: a tap inside a segment picks it before the
    // past-date rule applies.
    QTest::newRow("a past segment picks too")
        << QList<QDate>{QDate(2027, 3, 2)} << QDate() << QDate() << qint64(32) << QString() << QString();
    // Once a first day is chosen, a tap inside a segment is the range's end and picks nothing. 20
    // June to 5 July runs into 1–14 July, so the range stays selected and the problem names that
    // segment.
    QTest::newRow("second inside a segment")
        << QList<QDate>{QDate(2027, 6, 20), QDate(2027, 7, 5)} << QDate(2027, 6, 20) << QDate(2027, 7, 5)
        << qint64(0) << QString() << overlap;
    // The third tap drops the finished range of 1–3 August and starts over with 1 September.
    QTest::newRow("a new first after a range")
        << QList<QDate>{QDate(2027, 8, 1), QDate(2027, 8, 3), QDate(2027, 9, 1)} << QDate(2027, 9, 1)
        << QDate() << qint64(0) << QString() << QString();
}

void TestHrVacYearDialog::taps()
{
    QFETCH(QList<QDate>, taps);
    QFETCH(QDate, first);
    QFETCH(QDate, second);
    QFETCH(qint64, picked);
    QFETCH(QString, error);
    QFETCH(QString, problem);
    env.server.on("GET", u"/hr/vac-plan/left-on"_s, okAnswer({{u"left"_s, 30}}));
    auto dialog = dialogOf();
    for (const QDate &day : taps)
        tapDay(*dialog, day);
    QCOMPARE(Seam::first(*dialog).value_or(QDate()), first);
    QCOMPARE(Seam::second(*dialog).value_or(QDate()), second);
    QCOMPARE(Seam::picked(*dialog) ? Seam::picked(*dialog)->id : 0, picked);
    QCOMPARE(Seam::error(*dialog), error);
    QCOMPARE(Seam::_problem(*dialog), problem);
    if (second.isValid()) {
        auto *add = dialog->findChild<QPushButton *>(u"add"_s);
        // The button follows the rule check alone; the figure of days left is not waited for here.
        QCOMPARE(add->isEnabled(), problem.isEmpty());
        // The figure is looked up even for a range with a problem, as the overlap case also gets
        // here.
        QTRY_VERIFY(Seam::leftFigure(*dialog).has_value());
        const auto request = env.server.lastRequest(u"/hr/vac-plan/left-on"_s);
        // The days left are asked for as of the start of the vacation: for the reversed case that
        // is 10 August, though 20 August was tapped first.
        QCOMPARE(request->queryValue(u"date"_s), ymd(std::min(first, second)));
        QCOMPARE(request->queryValue(u"empId"_s), u"7"_s);
    }
    if (picked == 31)
        QCOMPARE(labelText(dialog.get(), u"pickedText"_s),
                 u"Отпуск 01.07.2027 — 14.07.2027 · 14 дней · море"_s);
}

void TestHrVacYearDialog::problems_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("problem");
    const QString tooLong = u"Отпуск длиннее года — так не бывает."_s;
    // The limit is 365 days with both ends counted, not a calendar year: all of 2027 just fits,
    // one day more does not, and neither does the whole of leap year 2028 with its 366 days.
    QTest::newRow("365 days") << 2027 << QDate(2027, 1, 1) << QDate(2027, 12, 31) << QString();
    QTest::newRow("to next New Year") << 2027 << QDate(2027, 1, 1) << QDate(2028, 1, 1) << tooLong;
    QTest::newRow("a leap year of 366") << 2028 << QDate(2028, 1, 1) << QDate(2028, 12, 31) << tooLong;
}

void TestHrVacYearDialog::problems()
{
    QFETCH(int, year);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, problem);
    // Nothing planned: only the length counts.
    auto dialog = std::make_unique<VacYearDialog>(
        *VacRow::fromJson(row(7, u"Сидоров"_s, u"Цех"_s), true), year, kActor, neverAdd, neverDel,
        [](qint64) { return std::optional<VacRow>(); }, [](VacRow) {});
    Seam::setToday(*dialog, QDate(year, 1, 1));
    tapDay(*dialog, from);
    tapDay(*dialog, to);
    QCOMPARE(Seam::_problem(*dialog), problem);
    // Read straight after the second tap, without a wait: the same label also carries the advance
    // note once the figure of days left has arrived.
    QCOMPARE(labelText(dialog.get(), u"problem"_s), problem);
}

void TestHrVacYearDialog::staleLeftAfterReset()
{
    // The lookup of the range given up answers first; the one of the new range later. Later lookups (and any
    // left over from earlier cases) answer at once.
    // Lookups left over from earlier cases end first: they would be counted below.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // Shared because the handler stays with the server after this function returns, and because a
    // lambda that is not mutable can still change what the pointer leads to.
    auto held = std::make_shared<QSet<QString>>();
    env.server.on("GET", u"/hr/vac-plan/left-on"_s, [held](const LocalServer::Request &request) {
        const QString date = request.queryValue(u"date"_s);
        const bool stale = date == u"2027-08-01"_s;
        const Answer answer = okAnswer({{u"left"_s, stale ? 5 : 9}});
        // Only the first lookup for each of the two dates is held. That is why the second
        // selection of 1 August, at the end of this test, gets its 5 at once.
        if ((!stale && date != u"2027-09-01"_s) || held->contains(date))
            return answer;
        held->insert(date);
        return answer.held(stale ? u"stale"_s : u"fresh"_s);
    });
    auto dialog = dialogOf();
    // The given-up lookup ends either when the reset lets go of it or when its late answer is taken.
    AnswersTaken given(u"/hr/vac-plan/left-on"_s, u"date=2027-08-01"_s);
    tapDay(*dialog, QDate(2027, 8, 1));
    tapDay(*dialog, QDate(2027, 8, 28));
    QVERIFY(labelText(dialog.get(), u"rangeText"_s).contains(u"считаю остаток…"_s));
    dialog->findChild<QPushButton *>(u"rangeReset"_s)->click();
    QVERIFY(!Seam::first(*dialog));
    tapDay(*dialog, QDate(2027, 9, 1));
    tapDay(*dialog, QDate(2027, 9, 3));
    // Both lookups must be waiting at the server before either is released; otherwise the test
    // would not control the order of the answers.
    QTRY_VERIFY2(env.server.heldCount(u"stale"_s) == 1 && env.server.heldCount(u"fresh"_s) == 1,
                 "the two ranges were not both looked up");
    env.server.release(u"stale"_s);
    // The old lookup has to be over before the new one is answered. If its 5 were taken for the
    // new range, the comparison with 9 below would fail.
    QTRY_VERIFY2(given.count() == 1, "the given-up range's lookup never ended");
    env.server.release(u"fresh"_s);
    QTRY_VERIFY(Seam::leftFigure(*dialog).has_value());
    QCOMPARE(*Seam::leftFigure(*dialog), 9.0);
    QVERIFY(labelText(dialog.get(), u"rangeText"_s).contains(u"к 01.09.2027 накопится"_s));

    // A figure short of the range's length shows the advance note.
    dialog->findChild<QPushButton *>(u"rangeReset"_s)->click();
    tapDay(*dialog, QDate(2027, 8, 1));
    tapDay(*dialog, QDate(2027, 8, 28));
    // Waits for the value itself, so a 9 left from the previous range would not satisfy it. 1–28
    // August is 28 days against 5 left, hence the note; it is a warning, and the text says such a
    // vacation is allowed.
    QTRY_COMPARE(Seam::leftFigure(*dialog), std::optional<double>(5));
    QCOMPARE(
        labelText(dialog.get(), u"problem"_s),
        u"Этот отпуск длиннее, чем накопится к его началу. Допустимо — отпуск авансом, — но проверьте."_s);
}

void TestHrVacYearDialog::serverOverlapKeepsRange()
{
    const int year = QDate::currentDate().year();
    // The dialog knows of no segment here, so its own overlap check lets the range through and the
    // refusal comes from the server alone.
    env.server.on("POST", u"/hr/vac-plan/add"_s, refusal(u"overlap"_s));
    HrVacPlanScreen screen(kActor);
    VacYearDialog *dialog = openOnScreen(screen, year);
    QVERIFY(dialog);
    tapDay(*dialog, QDate(year, 2, 2));
    tapDay(*dialog, QDate(year, 2, 4));
    saveRange(dialog);
    // The whole body is compared: the ends go out as from and to, and an empty note is still sent
    // as an empty string.
    QCOMPARE(env.server.lastRequest(u"/hr/vac-plan/add"_s)->json(),
             (QJsonObject{{u"actorEmail"_s, kActor},
                          {u"empId"_s, 7},
                          {u"from"_s, ymd(QDate(year, 2, 2))},
                          {u"to"_s, ymd(QDate(year, 2, 4))},
                          {u"note"_s, QString()}}));
    QCOMPARE(labelText(dialog, u"error"_s),
             u"Эти даты пересекаются с уже намеченным отпуском этого человека."_s);
    // A refused add keeps both days, so the user can correct the range instead of picking it
    // again.
    QCOMPARE(Seam::first(*dialog), std::optional<QDate>(QDate(year, 2, 2)));
    QCOMPARE(Seam::second(*dialog), std::optional<QDate>(QDate(year, 2, 4)));
    QVERIFY(!Seam::isSaving(*dialog));
    dialog->close();
}

void TestHrVacYearDialog::addWhoseReloadLostTheRow()
{
    const int year = QDate::currentDate().year();
    env.server.on("POST", u"/hr/vac-plan/add"_s, okAnswer());
    HrVacPlanScreen screen(kActor);
    VacYearDialog *dialog = openOnScreen(screen, year);
    QVERIFY(dialog);

    // The reload brings the new segment: it shows green and the selection and note are gone.
    env.server.on("GET", u"/hr/vac-plan"_s,
                  Answer::json(plan(year, {row(7, u"Сидоров"_s, u"Цех"_s,
                                               {seg(90, QDate(year, 2, 2), QDate(year, 2, 4))})})));
    tapDay(*dialog, QDate(year, 2, 2));
    tapDay(*dialog, QDate(year, 2, 4));
    // The spaces around the word check that the note is trimmed before it is sent.
    dialog->findChild<QLineEdit *>(u"note"_s)->setText(u"  дача "_s);
    saveRange(dialog);
    QCOMPARE(env.server.lastRequest(u"/hr/vac-plan/add"_s)->json().value(u"note"_s).toString(), u"дача"_s);
    QCOMPARE(Seam::row(*dialog).segments.size(), 1);
    QVERIFY(!Seam::first(*dialog));
    QVERIFY(dialog->findChild<QLineEdit *>(u"note"_s)->text().isEmpty());
    QVERIFY(Seam::error(*dialog).isEmpty());

    // The next reload has lost the person.
    env.server.on("GET", u"/hr/vac-plan"_s, Answer::json(plan(year, {})));
    tapDay(*dialog, QDate(year, 3, 2));
    tapDay(*dialog, QDate(year, 3, 4));
    saveRange(dialog);
    // The add itself succeeded, so the message says the vacation is recorded and only the list is
    // out of date.
    QCOMPARE(Seam::error(*dialog),
             u"Отпуск записан, но список не обновился — закройте окно и нажмите «Обновить»."_s);
    // With no new row to take, the dialog keeps the last one it had: the February segment alone,
    // without the March days just added.
    QCOMPARE(Seam::row(*dialog).segments.size(), 1);
    QVERIFY(!Seam::first(*dialog));
    dialog->close();
}

// Expands to main(). Tests are found through the class's meta-object, so the one defined below
// still runs.
QTEST_MAIN(TestHrVacYearDialog)
// The add is held by the register, not the dialog: the person's dialog opened again while it is out takes no
// days until it is over, and sends nothing.
void TestHrVacYearDialog::reopenedWhileAddIsOut()
{
    const int year = QDate::currentDate().year();
    env.server.on("POST", u"/hr/vac-plan/add"_s, okAnswer().held(u"add"_s));
    HrVacPlanScreen screen(kActor);
    VacYearDialog *dialog = openOnScreen(screen, year);
    QVERIFY(dialog);
    tapDay(*dialog, QDate(year, 2, 2));
    tapDay(*dialog, QDate(year, 2, 4));
    dialog->findChild<QPushButton *>(u"add"_s)->click();
    // Waits until the request has reached the server, so the dialog is closed while the add is
    // really out.
    QTRY_COMPARE_WITH_TIMEOUT(env.server.heldCount(u"add"_s), 1, TestTime::ceilingMs());
    QVERIFY(Seam::isSaving(*dialog));
    dialog->close();
    // The old dialog must be gone first, or the search below could find it instead of the new one.
    QTRY_VERIFY(!shownDialog<VacYearDialog>());

    shownButton(&screen, u"open"_s)->click();
    QTRY_VERIFY((dialog = shownDialog<VacYearDialog>()) != nullptr);
    Seam::setToday(*dialog, QDate(year, 1, 1));
    // This dialog has sent nothing itself; it reports the add started from the closed one.
    QVERIFY(Seam::isSaving(*dialog));
    tapDay(*dialog, QDate(year, 2, 2));
    QCOMPARE(Seam::first(*dialog), std::nullopt);
    // Another dialog's change keeps the days, not the way out.
    QVERIFY(dialog->findChild<QToolButton *>(u"close"_s)->isEnabled());

    // release returns how many answers it let go, so 1 also shows that no second add was waiting.
    QCOMPARE(env.server.release(u"add"_s), 1);
    // The open dialog must notice the end of the add by itself, without being opened again.
    QTRY_VERIFY_WITH_TIMEOUT(!Seam::isSaving(*dialog), TestTime::ceilingMs());
    tapDay(*dialog, QDate(year, 3, 2));
    QCOMPARE(Seam::first(*dialog), std::optional<QDate>(QDate(year, 3, 2)));
    QCOMPARE(env.server.requestsTo(u"/hr/vac-plan/add"_s).size(), 1);
    dialog->close();
}

#include "tst_hr_vac_year_dialog.moc"

/*
 * Runs the working-time calendar screen and its month dialog against the local server in TestEnv.
 * open() builds the screen, shows it and waits for the year to be read; editMonth() then presses a
 * month's button and waits for its dialog. Tests look at the labels by object name, at the
 * requests the server recorded, and through TestSeam at the state of the read. The "months" answer
 * must be registered before open(), and again before any step that reads the year anew, such as a
 * retry or a successful save.
 */
#include "core/ui/theme.h"
#include "hr/hr_calendar_month_dialog.h"
#include "hr/hr_calendar_screen.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

struct HrCalendarScreen::TestSeam
{
    // As a nested type of the screen, the seam may read its private m_months, so tests can wait
    // for the read itself and not for a guess at what is drawn.
    static bool isLoading(const HrCalendarScreen &screen) { return screen.m_months.underWay(); }
    static QString failureWords(const HrCalendarScreen &screen) { return screen.m_months.failure().words; }
};
using Seam = HrCalendarScreen::TestSeam;

namespace {

const auto kActor = u"admin@quilmo.local"_s;

// There are twelve entries whatever the argument; those after the first "filled" months carry
// zeros, which the screen takes as not filled in. months(11) thus leaves just December open.
QJsonArray months(int filled)
{
    QJsonArray list;
    for (int m = 1; m <= 12; ++m)
        list << (m <= filled ? QJsonObject{{u"month"_s, m}, {u"workDays"_s, 20}, {u"normHours"_s, 151.25}}
                             : QJsonObject{{u"month"_s, m}, {u"workDays"_s, 0}, {u"normHours"_s, 0}});
    return list;
}

// A missing or hidden label gives an empty string, so a comparison fails with a readable message
// instead of a null pointer being followed. The check is for the label's own hidden state, not for
// whether its window is on screen.
QString labelIn(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace

class TestHrCalendarScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { env.server.clearRequests(); }
    void num_data();
    void num();
    void monthsAndCounter();
    void failedLoadIsNotAnEmptyYear_data();
    void failedLoadIsNotAnEmptyYear();
    void viewOnly();
    void yearArrows();
    void saveRules_data();
    void saveRules();
    void refusalKeepsTheDialog();

private:
    // The screen belongs to m_screen, and opening another one destroys the one before. The pointer
    // returned is for use within the test and must not be deleted.
    HrCalendarScreen *open(bool canEdit = true)
    {
        auto *screen = new HrCalendarScreen(kActor, canEdit);
        m_screen.reset(screen);
        screen->resize(1000, 800);
        screen->show();
        [&] { QTRY_VERIFY(!Seam::isLoading(*screen)); }();
        // Widgets added to a shown screen are shown by a queued call: let it run before labels are read.
        QCoreApplication::processEvents();
        return screen;
    }
    // The button is looked up inside the month's own card, because the cards share the name "edit"
    // for it. The result is null if no dialog appears in time, and that failure is already
    // recorded.
    QDialog *editMonth(HrCalendarScreen *screen, int month)
    {
        screen->findChild<QWidget *>(u"month_"_s + QString::number(month))
            ->findChild<QPushButton *>(u"edit"_s)
            ->click();
        QDialog *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = shownDialog<HrCalendarMonthDialog>()) != nullptr); }();
        return dialog;
    }

    TestEnv env;
    // Declared after env, so it is destroyed first and the last screen does not outlive the server
    // it talks to.
    std::unique_ptr<HrCalendarScreen> m_screen;
};

void TestHrCalendarScreen::num_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 168.0 << u"168"_s;
    QTest::newRow("one decimal") << 151.5 << u"151,5"_s;
    QTest::newRow("two decimals") << 151.25 << u"151,25"_s;
    QTest::newRow("rounded to two") << 136.999 << u"137"_s;
    QTest::newRow("ten") << 10.0 << u"10"_s;
}

void TestHrCalendarScreen::num()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(HrCalendar::_num(value), text);
}

void TestHrCalendarScreen::monthsAndCounter()
{
    env.server.on("GET", u"/hr/calendar"_s, okAnswer({{u"months"_s, months(11)}}));
    HrCalendarScreen *screen = open();
    // The query is compared as a list, so the order counts: the actor first, then the year, which
    // starts as the current one.
    QCOMPARE(env.server.lastRequest(u"/hr/calendar"_s)->query,
             (QList<std::pair<QString, QString>>{{u"actor"_s, kActor},
                                                 {u"year"_s, QString::number(QDate::currentDate().year())}}));
    QCOMPARE(labelIn(screen, u"counter"_s), u"Заполнено месяцев: 11 из 12"_s);
    // The counter is orange while a month is missing and turns to the secondary text colour once
    // all twelve are filled.
    QCOMPARE(screen->findChild<QLabel *>(u"counter"_s)->palette().color(QPalette::WindowText),
             Theme::kOrange);
    QWidget *filled = screen->findChild<QWidget *>(u"month_1"_s);
    QCOMPARE(labelIn(filled, u"days"_s), u"Рабочих дней: 20"_s);
    QCOMPARE(labelIn(filled, u"norm"_s), u"Норма: 151,25 ч"_s);
    QCOMPARE(filled->findChild<QPushButton *>(u"edit"_s)->text(), u"Изменить"_s);
    // December came with zeros: they are worded as not filled in, the button offers to fill
    // instead of to change, and the card is styled with the warning colour.
    QWidget *empty = screen->findChild<QWidget *>(u"month_12"_s);
    QCOMPARE(labelIn(empty, u"days"_s), u"дни не указаны"_s);
    QCOMPARE(labelIn(empty, u"norm"_s), u"норма не заполнена"_s);
    QCOMPARE(empty->findChild<QPushButton *>(u"edit"_s)->text(), u"Заполнить"_s);
    QVERIFY(empty->styleSheet().contains(Theme::css(Theme::kOrange)));

    // The full year is registered before saving, because a successful save makes the screen read
    // the year again. The counter reaches 12 through that new answer, not by counting the month
    // just typed in.
    env.server.on("GET", u"/hr/calendar"_s, okAnswer({{u"months"_s, months(12)}}));
    env.server.on("POST", u"/hr/calendar/set"_s, okAnswer());
    QDialog *dialog = editMonth(screen, 12);
    dialog->findChild<QLineEdit *>(u"normHours"_s)->setText(u"160"_s);
    QVERIFY(pressDialogButton(dialog, u"Сохранить"_s));
    QTRY_COMPARE(labelIn(screen, u"counter"_s), u"Заполнено месяцев: 12 из 12"_s);
    QCOMPARE(screen->findChild<QLabel *>(u"counter"_s)->palette().color(QPalette::WindowText),
             Theme::kTextSecondary);
    QCOMPARE(screen->findChild<QWidget *>(u"month_12"_s)->findChild<QPushButton *>(u"edit"_s)->text(),
             u"Изменить"_s);
}

// A refusal, an unreadable page and a list of the wrong type must all end as a failed read, not as
// a year with nothing filled in.
void TestHrCalendarScreen::failedLoadIsNotAnEmptyYear_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("refused") << refusal(u"no_permission"_s);
    QTest::newRow("500 page") << Answer::raw("<html>oops</html>", "text/html", 500);
    QTest::newRow("months an object") << okAnswer({{u"months"_s, QJsonObject{}}});
}

void TestHrCalendarScreen::failedLoadIsNotAnEmptyYear()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/hr/calendar"_s, answer);
    HrCalendarScreen *screen = open();
    // The failure is said with its reason, and read again from beside it.
    QCOMPARE(labelIn(screen, u"loadFailed"_s), u"Календарь не загрузился. "_s + Seam::failureWords(*screen));
    QVERIFY(screen->findChild<QLabel *>(u"counter"_s)->isHidden());
    // No month card may stand under the failure: an unfilled card would claim something about a
    // year that was not read.
    QVERIFY(!screen->findChild<QWidget *>(u"month_1"_s));
    auto *retry = screen->findChild<QPushButton *>(u"retry"_s);
    QVERIFY(retry);
    env.server.on("GET", u"/hr/calendar"_s, okAnswer({{u"months"_s, months(3)}}));
    retry->click();
    QTRY_VERIFY(screen->findChild<QWidget *>(u"month_3"_s));
    // The failure text must be gone from the screen, not merely hidden, once the year has been
    // read.
    QVERIFY(!screen->findChild<QLabel *>(u"loadFailed"_s));
}

void TestHrCalendarScreen::viewOnly()
{
    env.server.on("GET", u"/hr/calendar"_s, okAnswer({{u"months"_s, months(3)}}));
    HrCalendarScreen *screen = open(false);
    QCOMPARE(labelIn(screen, u"viewOnly"_s), u"Только просмотр — нужно право «Справочники»"_s);
    // Without the right to edit, the buttons are not made at all, while the months themselves stay
    // readable.
    QVERIFY(screen->findChildren<QPushButton *>(u"edit"_s).isEmpty());
    QVERIFY(screen->findChild<QWidget *>(u"month_3"_s));
}

void TestHrCalendarScreen::yearArrows()
{
    env.server.on("GET", u"/hr/calendar"_s, okAnswer({{u"months"_s, months(0)}}));
    HrCalendarScreen *screen = open();
    const int year = QDate::currentDate().year();
    screen->findChild<QToolButton *>(u"nextYear"_s)->click();
    QTRY_VERIFY(!Seam::isLoading(*screen));
    QCOMPARE(screen->year(), year + 1);
    QCOMPARE(labelIn(screen, u"year"_s), QString::number(year + 1));
    // Item 1 is the year, as the actor goes first in the query.
    QCOMPARE(env.server.lastRequest(u"/hr/calendar"_s)->query.at(1).second, QString::number(year + 1));
    // Two clicks follow each other without a wait, so the second may come while the first read is
    // under way. From year + 1 they lead to year - 1, and the last request must be for that year.
    screen->findChild<QToolButton *>(u"prevYear"_s)->click();
    screen->findChild<QToolButton *>(u"prevYear"_s)->click();
    QTRY_VERIFY(!Seam::isLoading(*screen));
    QCOMPARE(env.server.lastRequest(u"/hr/calendar"_s)->query.at(1).second, QString::number(year - 1));
}

// The two fields are judged differently. Days are lenient: blanks around them are cut, and an
// empty or unreadable value is sent as 0. The norm is strict: it must be a finite number above
// zero, with a decimal comma accepted. The last two columns count only for rows that are sent.
void TestHrCalendarScreen::saveRules_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("norm");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("sentDays");
    QTest::addColumn<double>("sentNorm");
    QTest::newRow("decimal comma") << u" 17 "_s << u"136,5"_s << true << 17 << 136.5;
    QTest::newRow("days empty") << QString() << u"120"_s << true << 0 << 120.0;
    QTest::newRow("days text") << u"много"_s << u"120"_s << true << 0 << 120.0;
    QTest::newRow("norm zero") << u"17"_s << u"0"_s << false << 0 << 0.0;
    QTest::newRow("norm empty") << u"17"_s << QString() << false << 0 << 0.0;
    QTest::newRow("norm text") << u"17"_s << u"сто"_s << false << 0 << 0.0;
    QTest::newRow("norm negative") << u"17"_s << u"-5"_s << false << 0 << 0.0;
    // Qt reads "inf" as a number, and it is greater than zero, so a plain comparison with zero
    // would let it through.
    QTest::newRow("norm infinite") << u"17"_s << u"inf"_s << false << 0 << 0.0;
}

void TestHrCalendarScreen::saveRules()
{
    QFETCH(QString, days);
    QFETCH(QString, norm);
    QFETCH(bool, sent);
    QFETCH(int, sentDays);
    QFETCH(double, sentNorm);
    env.server.on("GET", u"/hr/calendar"_s, okAnswer({{u"months"_s, months(2)}}));
    env.server.on("POST", u"/hr/calendar/set"_s, okAnswer());
    HrCalendarScreen *screen = open();
    // The cast gives access to error(), which a plain QDialog does not have.
    auto *dialog = qobject_cast<HrCalendarMonthDialog *>(editMonth(screen, 2));
    QCOMPARE(dialog->windowTitle(), u"Февраль "_s + QString::number(screen->year()));
    QCOMPARE(dialog->findChild<QLineEdit *>(u"workDays"_s)->text(), u"20"_s);
    // The field is filled with a decimal point, while the card shows the same 151.25 with a comma.
    QCOMPARE(dialog->findChild<QLineEdit *>(u"normHours"_s)->text(), u"151.25"_s);
    dialog->findChild<QLineEdit *>(u"workDays"_s)->setText(days);
    dialog->findChild<QLineEdit *>(u"normHours"_s)->setText(norm);
    QVERIFY(pressDialogButton(dialog, u"Сохранить"_s));
    // A bad norm is stopped in the dialog: the error is shown and no request leaves. The dialog is
    // then closed by hand, so that the next row does not find it still shown.
    if (!sent) {
        QCOMPARE(dialog->error(), u"Норма часов должна быть больше нуля."_s);
        QVERIFY(dialog->isVisible());
        QVERIFY(!env.server.lastRequest(u"/hr/calendar/set"_s));
        dialog->reject();
        return;
    }
    QTRY_VERIFY(shownDialog<HrCalendarMonthDialog>() == nullptr);
    const QJsonObject body =
        QJsonDocument::fromJson(env.server.lastRequest(u"/hr/calendar/set"_s)->body).object();
    // Compared as objects, so the order of the keys does not matter, but types do: days and norm
    // must go out as numbers.
    QCOMPARE(body, (QJsonObject{{u"actorEmail"_s, kActor},
                                {u"year"_s, screen->year()},
                                {u"month"_s, 2},
                                {u"workDays"_s, sentDays},
                                {u"normHours"_s, sentNorm}}));
    // Saving starts another read of the year; it is waited for so that it does not run on into the
    // next row.
    QTRY_VERIFY(!Seam::isLoading(*screen));
}

void TestHrCalendarScreen::refusalKeepsTheDialog()
{
    env.server.on("GET", u"/hr/calendar"_s, okAnswer({{u"months"_s, months(0)}}));
    env.server.on("POST", u"/hr/calendar/set"_s, refusal(u"bad_year"_s));
    HrCalendarScreen *screen = open();
    auto *dialog = qobject_cast<HrCalendarMonthDialog *>(editMonth(screen, 5));
    // A month that is not filled in opens with empty fields, not with the zeros the server sent.
    QCOMPARE(dialog->findChild<QLineEdit *>(u"workDays"_s)->text(), QString());
    QCOMPARE(dialog->findChild<QLineEdit *>(u"normHours"_s)->text(), QString());
    dialog->findChild<QLineEdit *>(u"normHours"_s)->setText(u"150"_s);
    QVERIFY(pressDialogButton(dialog, u"Сохранить"_s));
    QTRY_COMPARE(dialog->error(), u"Неверно указан месяц или год."_s);
    QVERIFY(dialog->isVisible());
    // The dialog grows with the error: the note above it keeps every line.
    auto *note = dialog->findChild<QLabel *>(u"note"_s);
    QTRY_VERIFY(note->height() >= note->heightForWidth(note->width()));
    QCOMPARE(dialog->findChild<QLineEdit *>(u"normHours"_s)->text(), u"150"_s);
    // The path is matched in full, so the post to /hr/calendar/set is not counted. One read means
    // that a refused save did not make the screen load the year again.
    const int loads = int(std::count_if(env.server.requests().cbegin(), env.server.requests().cend(),
                                        [](const auto &r) { return r.path == u"/hr/calendar"; }));
    QCOMPARE(loads, 1);
    dialog->reject();
}

QTEST_MAIN(TestHrCalendarScreen)
#include "tst_hr_calendar_screen.moc"

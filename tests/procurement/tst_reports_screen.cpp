/*
 * Works the reports screen through its own widgets against a local server, then checks the
 * requests it sent, the totals, hints and cards it shows, and the workbook it exports. One TestEnv
 * serves the whole run, while init gives each test a new Navigator, an empty request log and
 * default routes that answer with empty lists. A test replaces a route before the action that asks
 * it, because the screen sends its request on that action. Helpers then wait until the answer has
 * been taken in, so that the checks do not run on the old state. The number formats and the rule
 * for a closed task are tested apart, by direct calls to ReportFigures.
 */
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "procurement/report_figures.h"
#include "procurement/reports_screen.h"
#include "procurement/task_card.h"
#include "procurement/task_card_list.h"
#include "shared/xlsx/xlsx_reader.h"
#include "support/answers_taken.h"
#include "support/click_button.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/right_click.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "task_card_seam.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using CardSeam = TaskCard::TestSeam;
using Answer = LocalServer::Answer;

// The tables of failedReport and failedAllTasksLoadAgain keep an Answer in a column, which goes
// through QMetaType.
Q_DECLARE_METATYPE(LocalServer::Answer)

// What the list of all tasks read, and whether a report is still out or an export still writing.
struct ReportsScreen::TestSeam
{
    static bool isRunning(const ReportsScreen &screen) { return screen.isRunning(); }
    static const QList<DeskTask> &allTasks(const ReportsScreen &screen) { return screen.allTasks(); }
    static QString allError(const ReportsScreen &screen) { return screen.allError(); }
    static bool isExporting(const ReportsScreen &screen) { return screen.isExporting(); }
};
using Seam = ReportsScreen::TestSeam;

namespace {

const auto kMe = u"buyer@quilmo.local"_s;

// The share amounts are derived here, so a test gives only the whole amounts and the percentage:
// 2000 with a share of 50 yields a summaSchetaShare of 1000. With the default share of 100 both
// pairs are equal.
QJsonObject taskJson(qint64 id, const QString &status, double schet, double paid, double share = 100,
                     const QString &currency = u"RUB"_s)
{
    return QJsonObject{{u"id"_s, id},
                       {u"quilmoNum"_s, 1000 + id},
                       {u"title"_s, u"Задача %1"_s.arg(id)},
                       {u"status"_s, status},
                       {u"summaScheta"_s, schet},
                       {u"paid"_s, paid},
                       {u"share"_s, share},
                       {u"summaSchetaShare"_s, schet * share / 100},
                       {u"paidShare"_s, paid * share / 100},
                       {u"matchedNums"_s, QJsonArray{u"490.1"_s}},
                       {u"currency"_s, currency}};
}

Answer tasks(const QJsonArray &list)
{
    return okAnswer(QJsonObject{{u"tasks"_s, list}});
}

// Returns the first dialog that is visible, or null. Hidden ones are passed over, since a closed
// dialog may still be among the top-level widgets. Callers that wait for a dialog poll this
// function.
QDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The title and the text of the hint shown in place of a list.
QStringList shownHint(const ReportsScreen *screen)
{
    // The outer loop goes by name, so the title comes before the text whatever the order of the
    // widgets; callers compare the list as a whole or take its first entry as the title.
    // isVisibleTo asks about visibility relative to the screen, so the window itself need not be
    // exposed yet.
    QStringList shown;
    for (const QString name : {u"hintTitle"_s, u"hintText"_s})
        for (const QLabel *label : screen->findChildren<QLabel *>(name))
            if (label->isVisibleTo(screen))
                shown << label->text();
    return shown;
}

QString totalOf(const ReportsScreen *screen, const QString &caption)
{
    for (const auto &[name, value] : screen->totals())
        if (name == caption)
            return value;
    // A caption that is not shown gives a text no total has, so a failed comparison tells it apart
    // from an empty value.
    return u"(none)"_s;
}

} // namespace

class TestReportsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Created once and kept until cleanupTestCase, so the server outlives the Navigator of each
    // test.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init();
    void cleanup();
    void money_data();
    void money();
    void pct_data();
    void pct();
    void isDone_data();
    void isDone();
    void hintShowsItsWholeText();
    void suggestionsAfterTyping();
    void staleAnswersDropped();
    void runTrimsAndShowsTotals();
    void failedReport_data();
    void failedReport();
    void failedRerunKeepsTheReport();
    void totalsCurrencies();
    void allTasksTab();
    void failedAllTasksLoadAgain_data();
    void failedAllTasksLoadAgain();
    void exportLists();
    void deletionRerunsBoth();
    void doubleClickOpensOnce();

private:
    ReportsScreen *open();
    QString toast() const;

    // Declared before m_nav and therefore destroyed after it: the screens go while the server
    // still stands.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<Navigator> m_nav;
};

void TestReportsScreen::init()
{
    // The session is static state, so a right granted by one test, such as canDeleteTasks in
    // deletionRerunsBoth, would otherwise reach the next. The address is set after the reset.
    AppSession::reset();
    AppSession::email = kMe;
    m_nav = std::make_unique<Navigator>();
    m_nav->resize(1300, 800);
    // Tests count requests from zero, for example exactly one for the first suggestions.
    m_env->server.clearRequests();
    m_env->server.on(
        "GET", u"/report/suggest"_s,
        okAnswer(QJsonObject{
            {u"items"_s, QJsonArray{QJsonObject{{u"num"_s, u"490"_s}, {u"label"_s, u"490 — Рама"_s}}}}}));
    m_env->server.on("GET", u"/report/tasks"_s, tasks({}));
    m_env->server.on("GET", u"/report/all-tasks"_s, tasks({}));
}

// Types the number into the box and presses Enter, as the user runs a report.
void enterNumber(ReportsScreen *screen, const QString &text)
{
    QLineEdit *box = screen->numberBox();
    // Without this the keys would be added to the number already there: 490 followed by 512 would
    // run 490512.
    box->clear();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Runs a report as the user does and waits until its answer is taken in.
void runReport(ReportsScreen *screen, const QString &text)
{
    // Counting has to begin before Enter is pressed, or a quick answer could be missed.
    AnswersTaken taken(u"/report/tasks"_s);
    enterNumber(screen, text);
    QTRY_VERIFY_WITH_TIMEOUT(taken.count() == 1, TestTime::ceilingMs());
}

void TestReportsScreen::cleanup()
{
    // The screens are destroyed before the session is emptied, so no living screen meets the
    // emptied session.
    m_nav.reset();
    AppSession::reset();
}

// Showing the screen at once asks for the suggestions of the empty text, so a test that needs
// another answer there sets its route first. The pointer is good only until cleanup resets m_nav.
ReportsScreen *TestReportsScreen::open()
{
    auto *screen = new ReportsScreen(kMe);
    m_nav->push(screen);
    m_nav->show();
    return screen;
}

// With no bar shown this is an empty string, so a comparison with expected words fails instead of
// reading through null.
QString TestReportsScreen::toast() const
{
    MessageBar *bar = MessageBars::of(m_nav.get()).current();
    return bar ? bar->message() : QString();
}

// The opening hint's title and text are as tall as their wrapped lines: nothing is cut off or overlaps.
void TestReportsScreen::hintShowsItsWholeText()
{
    ReportsScreen *screen = open();
    // The labels get their real width from the layout of a shown window, and the wrapped height
    // depends on that width.
    QVERIFY(QTest::qWaitForWindowExposed(m_nav.get(), TestTime::ceilingMs()));
    // The first suggestions are asked at once; waiting for them keeps their answer out of the next test.
    QTRY_COMPARE(m_env->server.requestsTo(u"/report/suggest"_s).size(), 1);
    for (const QString &name : {u"hintTitle"_s, u"hintText"_s}) {
        QLabel *label = nullptr;
        // Several labels may bear the name, so the visible one is taken. The assignment is also
        // the tested value: null means that none is visible yet and the search is repeated.
        QTRY_VERIFY(label = [&]() -> QLabel * {
            for (QLabel *each : screen->findChildren<QLabel *>(name))
                if (each->isVisible())
                    return each;
            return nullptr;
        }());
        // heightForWidth gives the height the wrapped text needs at the label's present width. The
        // check is retried because the layout may still be settling.
        QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(name));
    }
}

void TestReportsScreen::money_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("grouped") << 1234567.4 << u"1 234 567 ₽"_s;
    QTest::newRow("rounded up") << 999.5 << u"1 000 ₽"_s;
    QTest::newRow("negative") << -2500.0 << u"−2 500 ₽"_s;
    // -0.4 rounds to 0 but keeps its minus, because the sign is taken before rounding. The
    // expected sign is the typographic minus, not a hyphen.
    QTest::newRow("sign by the unrounded amount") << -0.4 << u"−0 ₽"_s;
    QTest::newRow("zero") << 0.0 << u"0 ₽"_s;
    // NaN must not reach the screen as text; it shows as zero.
    QTest::newRow("not a number") << qQNaN() << u"0 ₽"_s;
}

void TestReportsScreen::money()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(ReportFigures::_money(amount), text);
}

void TestReportsScreen::pct_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one decimal") << 33.333 << u"33.3%"_s;
    // One decimal gives 13.0, and a decimal of zero is dropped.
    QTest::newRow("rounds to whole") << 12.96 << u"13%"_s;
    QTest::newRow("whole") << 50.0 << u"50%"_s;
    // Rounding half to even would give 0% here.
    QTest::newRow("half away from zero") << 0.05 << u"0.1%"_s;
}

void TestReportsScreen::pct()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ReportFigures::_pct(value), text);
}

void TestReportsScreen::isDone_data()
{
    QTest::addColumn<double>("paid");
    QTest::addColumn<int>("docs");
    QTest::addColumn<int>("arrived");
    QTest::addColumn<bool>("done");
    // The invoice is 1000, so 0.005 is unpaid, which still counts as paid in full; in the next row
    // 0.02 is unpaid and does not.
    QTest::newRow("paid within a kopeck") << 999.995 << 100 << 100 << true;
    QTest::newRow("two kopecks short") << 999.98 << 100 << 100 << false;
    QTest::newRow("documents missing") << 1000.0 << 99 << 100 << false;
    QTest::newRow("not arrived") << 1000.0 << 100 << 99 << false;
    // Nothing is paid, documented or delivered: the cancelled status alone closes the task.
    QTest::newRow("archived") << 0.0 << 0 << 0 << true;
}

void TestReportsScreen::isDone()
{
    DeskTask task;
    // The row's name chooses the status, so renaming the "archived" row would change what it
    // tests. Wrapping one side in QByteArray compares the characters, not two pointers.
    task.status = QTest::currentDataTag() == QByteArray("archived") ? u"cancelled"_s : u"paid"_s;
    task.summaScheta = 1000;
    QFETCH(double, paid);
    QFETCH(int, docs);
    QFETCH(int, arrived);
    QFETCH(bool, done);
    task.paid = paid;
    task.docsPercent = docs;
    task.deliveryPercent = arrived;
    QCOMPARE(ReportFigures::_isDone(task), done);
}

void TestReportsScreen::suggestionsAfterTyping()
{
    ReportsScreen *screen = open();
    // At first show: the suggestions of the empty text.
    QTRY_COMPARE(m_env->server.requestsTo(u"/report/suggest"_s).size(), 1);
    QCOMPARE(m_env->server.lastRequest(u"/report/suggest"_s)->queryValue(u"q"_s), QString());
    QTRY_COMPARE(screen->suggestions().size(), 1);

    QLineEdit *box = screen->numberBox();
    // Five characters, so one request per key would bring the count to six, not two. The space and
    // the ampersand test the encoding: a bare & would end q at "49 0".
    QTest::keyClicks(box, u"49 0&"_s);
    // One request for the whole burst of typing, 250 ms after its end.
    QTRY_COMPARE(m_env->server.requestsTo(u"/report/suggest"_s).size(), 2);
    QCOMPARE(m_env->server.lastRequest(u"/report/suggest"_s)->queryValue(u"q"_s), u"49 0&"_s);
    auto *suggestions = screen->findChild<QListWidget *>(u"suggestions"_s);
    QTRY_VERIFY(suggestions->isVisibleTo(screen));
    QCOMPARE(suggestions->item(0)->text(), u"490 — Рама"_s);
    QVERIFY(suggestions->maximumHeight() <= 260);

    // A suggestion runs its number.
    QListWidgetItem *item = suggestions->item(0);
    // The signal is emitted directly, so the test does not depend on where the row lies in the
    // list.
    Q_EMIT suggestions->itemClicked(item);
    QTRY_VERIFY(!Seam::isRunning(*screen));
    // What runs is the suggestion's num, 490, not the label "490 — Рама" that the user sees.
    QCOMPARE(m_env->server.lastRequest(u"/report/tasks"_s)->queryValue(u"num"_s), u"490"_s);
    QVERIFY(!suggestions->isVisibleTo(screen));
}

// Holds back the answer to an earlier request until a later one has been answered, first for
// suggestions and then for reports. In both cases the late answer must leave what is shown
// untouched.
void TestReportsScreen::staleAnswersDropped()
{
    ReportsScreen *screen = open();
    QTRY_COMPARE(screen->suggestions().size(), 1);
    // The held answer carries one item, "old", and the later answer carries none, so a list that
    // is not empty at the end can only come from the stale one.
    m_env->server.on("GET", u"/report/suggest"_s,
                     okAnswer(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"num"_s, u"old"_s}}}}})
                         .held(u"suggest"_s));
    // The user types "4", waits for its suggestions to be asked, then types "9".
    QTest::keyClicks(screen->numberBox(), u"4"_s);
    // The request for "4" must have reached the server before the route is replaced, or it would
    // get the new answer and nothing would be held.
    QTRY_COMPARE_WITH_TIMEOUT(m_env->server.heldCount(u"suggest"_s), 1, TestTime::ceilingMs());
    m_env->server.on("GET", u"/report/suggest"_s, okAnswer(QJsonObject{{u"items"_s, QJsonArray{}}}));
    // Created while the first answer is still held, so it counts the answer to "49" as one and the
    // released answer as two.
    AnswersTaken suggestions(u"/report/suggest"_s);
    QTest::keyClicks(screen->numberBox(), u"9"_s);
    QTRY_VERIFY_WITH_TIMEOUT(suggestions.count() == 1, TestTime::ceilingMs());
    QCOMPARE(m_env->server.lastRequest(u"/report/suggest"_s)->queryValue(u"q"_s), u"49"_s);
    QCOMPARE(m_env->server.release(u"suggest"_s), 1);
    // Waits until the late answer has really been taken in; otherwise the check below could pass
    // merely because it had not arrived.
    QTRY_VERIFY_WITH_TIMEOUT(suggestions.count() == 2, TestTime::ceilingMs());
    QVERIFY(screen->suggestions().isEmpty());

    // The held run of 490 has one task and the later run of 512 has two, so the size of the list
    // tells which answer won.
    m_env->server.on("GET", u"/report/tasks"_s, tasks({taskJson(1, u"paid"_s, 10, 10)}).held(u"run"_s));
    enterNumber(screen, u"490"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_env->server.heldCount(u"run"_s), 1, TestTime::ceilingMs());
    m_env->server.on("GET", u"/report/tasks"_s,
                     tasks({taskJson(2, u"paid"_s, 10, 10), taskJson(3, u"new"_s, 1, 0)}));
    runReport(screen, u"512"_s);
    // The counter inside runReport ended with that call, so the late answer needs one of its own.
    AnswersTaken late(u"/report/tasks"_s);
    QCOMPARE(m_env->server.release(u"run"_s), 1);
    QTRY_VERIFY_WITH_TIMEOUT(late.count() == 1, TestTime::ceilingMs());
    QCOMPARE(screen->query(), u"512"_s);
    QCOMPARE(screen->reportTasks().size(), 2);
}

void TestReportsScreen::runTrimsAndShowsTotals()
{
    m_env->server.on("GET", u"/report/tasks"_s,
                     tasks({taskJson(1, u"paid"_s, 1000, 400), taskJson(2, u"cancelled"_s, 500, 100),
                            taskJson(3, u"supply_done"_s, 2000, 2000, 50)}));
    ReportsScreen *screen = open();
    // Spaces alone start nothing: neither a running state nor a request.
    enterNumber(screen, u"   "_s);
    QVERIFY(!Seam::isRunning(*screen));
    QVERIFY(m_env->server.requestsTo(u"/report/tasks"_s).isEmpty());
    // The spaces are cut both from the number that runs and from the text left in the box.
    runReport(screen, u"  490  "_s);
    QCOMPARE(screen->numberBox()->text(), u"490"_s);
    QCOMPARE(totalOf(screen, u"Проект"_s), u"490"_s);
    QCOMPARE(totalOf(screen, u"Задач"_s), u"3"_s);
    QCOMPARE(totalOf(screen, u"Закрыто"_s), u"1"_s);
    QCOMPARE(totalOf(screen, u"Отменено"_s), u"1"_s);
    // Shares switch both captions; the cancelled task adds only its paid share.
    QCOMPARE(totalOf(screen, u"Сумма счетов (доля)"_s), u"2 000 ₽"_s);
    // The invoices above add up as 1000 + 1000, the second being half of 2000, without the
    // cancelled 500. Paid is 400 + 100 + 1000, with the cancelled task's 100 included.
    QCOMPARE(totalOf(screen, u"Оплачено (доля)"_s), u"1 500 ₽"_s);
    TaskCardList *list = screen->list(u"report"_s);
    QTRY_COMPARE(list->cards().size(), 3);
    auto *share = list->findChild<QLabel *>(u"shareLabel"_s);
    QVERIFY(share);
    // Half of the 2000 paid on the third task.
    QCOMPARE(share->text(), u"доля 50% · оплачено по проекту 1 000 ₽"_s);
}

void TestReportsScreen::failedReport_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("no right") << refusal(u"no_permission"_s)
                              << u"Нет права на отчёты. Обратитесь к администратору."_s;
    QTest::newRow("refused, status 500")
        << Answer::json(QJsonObject{{u"ok"_s, false}}, 500) << u"Не удалось собрать отчёт."_s;
    // The server answered: no lost connection.
    QTest::newRow("error page") << Answer::raw("<html>", "text/html", 502)
                                << u"Сервер прислал ответ, который не удалось прочитать."_s;
    // No complete answer came, so here, unlike the error page above, the words are about the
    // connection.
    QTest::newRow("connection dropped") << Answer::cutShort({}) << u"Нет связи с сервером."_s;
}

// A report the server refused says that it failed, never that the number has no tasks: no totals of zero,
// no "задач нет" beside the toast.
void TestReportsScreen::failedReport()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    // A good report comes first, so that there are totals on the screen which the failure has to
    // take away.
    m_env->server.on("GET", u"/report/tasks"_s, tasks({taskJson(1, u"paid"_s, 1000, 400)}));
    ReportsScreen *screen = open();
    runReport(screen, u"490"_s);
    QVERIFY(screen->findChild<QWidget *>(u"totals"_s)->isVisibleTo(screen));

    m_env->server.on("GET", u"/report/tasks"_s, answer);
    // A different number from the one shown: the old report would stand under the wrong number, so
    // it goes. failedRerunKeepsTheReport covers the same number run twice.
    runReport(screen, u"24-115"_s);
    QCOMPARE(toast(), error);
    QCOMPARE(shownHint(screen), (QStringList{u"Отчёт по номеру «24-115» не собран"_s, error}));
    QVERIFY(!screen->findChild<QWidget *>(u"totals"_s)->isVisibleTo(screen));
    for (const QLabel *label : screen->findChildren<QLabel *>())
        QVERIFY2(!label->isVisibleTo(screen) || !label->text().contains(u"задач нет"_s),
                 qPrintable(label->text()));

    // The next report that runs shows again.
    m_env->server.on("GET", u"/report/tasks"_s, tasks({}));
    runReport(screen, u"24-115"_s);
    // An empty report is a success: it has its own hint and a count of 0, where the failure showed
    // no totals at all.
    QCOMPARE(shownHint(screen).value(0), u"По номеру «24-115» задач нет"_s);
    QCOMPARE(totalOf(screen, u"Задач"_s), u"0"_s);
}

// The same number run again and refused keeps its report shown with its totals; the toast says the failure.
void TestReportsScreen::failedRerunKeepsTheReport()
{
    m_env->server.on("GET", u"/report/tasks"_s, tasks({taskJson(1, u"paid"_s, 1000, 400)}));
    ReportsScreen *screen = open();
    runReport(screen, u"490"_s);
    m_env->server.on("GET", u"/report/tasks"_s, refusal(u"boom"_s));
    runReport(screen, u"490"_s);
    QCOMPARE(toast(), u"Не удалось собрать отчёт."_s);
    // The card must still be there after the refused run, not only its totals.
    QCOMPARE(screen->list(u"report"_s)->cards().size(), 1);
    QVERIFY(screen->list(u"report"_s)->isVisibleTo(screen));
    QVERIFY(screen->findChild<QWidget *>(u"totals"_s)->isVisibleTo(screen));
    QCOMPARE(totalOf(screen, u"Задач"_s), u"1"_s);
}

void TestReportsScreen::totalsCurrencies()
{
    m_env->server.on(
        "GET", u"/report/tasks"_s,
        tasks({taskJson(1, u"paid"_s, 1000, 400), taskJson(2, u"paid"_s, 300, 300, 100, u"USD"_s)}));
    ReportsScreen *screen = open();
    runReport(screen, u"490"_s);
    // Dollars are not added up as roubles: no rouble sign, and the mark of mixed currencies.
    QCOMPARE(totalOf(screen, u"Сумма счетов"_s), u"1 300"_s);
    // 400 + 300 with no sign of either currency. Both shares are 100, so the captions stay without
    // "(доля)".
    QCOMPARE(totalOf(screen, u"Оплачено"_s), u"700"_s);
    QVERIFY(screen->findChild<QWidget *>(u"mixedBadge"_s));
}

void TestReportsScreen::allTasksTab()
{
    // The first load fails on purpose: a failed load must not count as loaded, so the second click
    // on the tab has to ask again.
    m_env->server.on("GET", u"/report/all-tasks"_s, refusal(u"boom"_s));
    ReportsScreen *screen = open();
    screen->findChild<QPushButton *>(u"tabAll"_s)->click();
    QTRY_COMPARE(Seam::allError(*screen), u"Не удалось загрузить задачи."_s);
    // 999.995 of 1000 is within a kopeck, and with documents and delivery at 100 the task counts
    // as closed. Its card is therefore dimmed, while the new task's card is not.
    QJsonObject done = taskJson(1, u"paid"_s, 1000, 999.995);
    done.insert(u"docsPercent"_s, 100);
    done.insert(u"deliveryPercent"_s, 100);
    m_env->server.on("GET", u"/report/all-tasks"_s, tasks({done, taskJson(2, u"new"_s, 10, 0)}));
    screen->findChild<QPushButton *>(u"tabAll"_s)->click();
    QTRY_COMPARE(Seam::allTasks(*screen).size(), 2);
    QCOMPARE(Seam::allError(*screen), QString());
    const QList<TaskCard *> cards = screen->list(u"all"_s)->cards();
    QCOMPARE(cards.size(), 2);
    QVERIFY(CardSeam::isDimmed(*cards.at(0)));
    QVERIFY(!CardSeam::isDimmed(*cards.at(1)));
    QCOMPARE(screen->findChild<QLabel *>(u"allCount"_s)->text(), u"Всего задач: 2"_s);
    // Loaded once: the tab button does not fetch again.
    const auto fetched = m_env->server.requestsTo(u"/report/all-tasks"_s).size();
    screen->findChild<QPushButton *>(u"tabAll"_s)->click();
    QCOMPARE(m_env->server.requestsTo(u"/report/all-tasks"_s).size(), fetched);
}

void TestReportsScreen::failedAllTasksLoadAgain_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("byEvent"); // loaded again by the server's event, else by the retry button
    QTest::newRow("forbidden page, retried")
        << Answer::raw("<html>403</html>", "text/html", 403)
        << u"Сервер прислал ответ, который не удалось прочитать."_s << false;
    // Words for a refusal with an unknown code; this row recovers by the event, with no click.
    QTest::newRow("refused, pushed") << refusal(u"boom"_s) << u"Не удалось загрузить задачи."_s << true;
    QTest::newRow("connection dropped, retried")
        << Answer::cutShort({}) << u"Нет связи с сервером."_s << false;
}

// A list of all tasks that did not load says why, "no connection" only when no answer came, and loads by
// its retry button (its own refresh button goes with the list) or by the server's next event.
void TestReportsScreen::failedAllTasksLoadAgain()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    QFETCH(bool, byEvent);
    m_env->server.on("GET", u"/report/all-tasks"_s, answer);
    ReportsScreen *screen = open();
    screen->findChild<QPushButton *>(u"tabAll"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Seam::allError(*screen), words, TestTime::ceilingMs());
    QCOMPARE(shownHint(screen), (QStringList{u"Не удалось загрузить"_s, words}));
    // Replaced before the event or the click, which would otherwise fetch the same failure again.
    m_env->server.on("GET", u"/report/all-tasks"_s, tasks({taskJson(1, u"paid"_s, 1000, 400)}));
    // The bump stands for the server's event that supply data changed, and the screen has to
    // reload on it by itself.
    if (byEvent)
        Realtime::supplyRev.bump();
    else
        screen->findChild<QPushButton *>(u"retryAll"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Seam::allTasks(*screen).size(), 1, TestTime::ceilingMs());
    QCOMPARE(Seam::allError(*screen), QString());
    QCOMPARE(screen->list(u"all"_s)->cards().size(), 1);
}

void TestReportsScreen::exportLists()
{
    ReportsScreen *screen = open();
    QVERIFY(QTest::qWaitForWindowExposed(m_nav.get(), TestTime::ceilingMs()));
    runReport(screen, u"490"_s); // the project has no tasks
    QVERIFY(clickButton(screen, u"exportButton"_s));
    QCOMPARE(toast(), u"На экране пусто — выгружать нечего."_s);
    // An empty list gives only the toast; the dialog that offers the export must not open.
    QVERIFY(!openDialog());

    // Answers the file dialog with the path given below, so no real dialog waits for the user. It
    // has to live until the export has asked for its file.
    RecordingFileDialogs dialogs;
    QTemporaryDir dir;
    dialogs.answer(dir.filePath(u"tasks.xlsx"_s));
    m_env->server.on("GET", u"/report/tasks"_s,
                     tasks({taskJson(1, u"paid"_s, 86400, 400), taskJson(2, u"cancelled"_s, 500, 100),
                            taskJson(3, u"supply_done"_s, 12500.5, 12500.5, 50)}));
    runReport(screen, u"490"_s);
    QVERIFY(clickButton(screen, u"exportButton"_s));
    QTRY_VERIFY(openDialog());
    QTest::mouseClick(openDialog()->findChild<QWidget *>(u"excelEntry"_s), Qt::LeftButton);
    // The toast reports the finished export, so only after it can the running flag be checked and
    // the file be read.
    QTRY_COMPARE_WITH_TIMEOUT(toast(), u"Выгружено задач: 3."_s, TestTime::ceilingMs());
    QVERIFY(!Seam::isExporting(*screen));

    // The workbook counts: its amounts are numbers, its share columns sum to the screen's share totals, and
    // those totals stand in a block of their own beside the rows.
    QFile file(dir.filePath(u"tasks.xlsx"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Xlsx::ReadResult read = Xlsx::readWorkbook(file.readAll());
    QVERIFY2(read.ok(), qPrintable(read.error));
    const Xlsx::ReadSheet &sheet = read.sheets.value(0);
    // The headings stand in row 4 and the three tasks in rows 5 to 7, as the reader counts them.
    // Lines added above the table would move both.
    const int headRow = 4, firstRow = 5;
    // Finds the column by its heading, so the order of the columns may change without breaking the
    // sums.
    const auto columnSum = [&](const QString &heading) {
        int column = 0;
        while (column < sheet.columnCount && sheet.text(headRow, column) != heading)
            ++column;
        double sum = 0;
        for (int row = firstRow; row < firstRow + 3; ++row)
            sum += sheet.cell(row, column).number;
        return sum;
    };
    for (int column = 0; column <= 11; ++column) // nothing under the rows
        QCOMPARE(sheet.cell(firstRow + 3, column).kind, Xlsx::ReadCell::Kind::Empty);
    // The plain column holds the cancelled 500 as well; the share column below leaves it out, as
    // the screen's total does. 6250.25 is half of 12500.5.
    QCOMPARE(columnSum(u"Сумма счёта"_s), 86400 + 500 + 12500.5);
    QCOMPARE(columnSum(u"Сумма счёта (доля)"_s), 86400 + 6250.25);
    QCOMPARE(columnSum(u"Оплачено (доля)"_s), 400 + 100 + 6250.25);
    // The totals stand to the right, on the heading row, so the search runs along the headings.
    int block = 0;
    while (block < sheet.columnCount && sheet.text(headRow, block) != u"Итоги"_s)
        ++block;
    QHash<QString, double> totals;
    // The block has no fixed length here: it ends at the first empty caption.
    for (int row = firstRow; !sheet.text(row, block).isEmpty(); ++row) {
        QCOMPARE(sheet.cell(row, block + 1).kind, Xlsx::ReadCell::Kind::Number);
        totals.insert(sheet.text(row, block), sheet.cell(row, block + 1).number);
    }
    // Comparing whole tables also catches a missing or an extra line. QHash compares its doubles
    // exactly, which works because these amounts are whole quarters.
    const QHash<QString, double> shown{{u"Задач"_s, 3},
                                       {u"Закрыто"_s, 1},
                                       {u"Отменено"_s, 1},
                                       {u"Сумма счетов (доля)"_s, 86400 + 6250.25},
                                       {u"Оплачено (доля)"_s, 400 + 100 + 6250.25}};
    QCOMPARE(totals, shown);
    // The workbook holds 92650.25, and the screen rounds it to whole roubles.
    QCOMPARE(totalOf(screen, u"Сумма счетов (доля)"_s), u"92 650 ₽"_s);
}

void TestReportsScreen::deletionRerunsBoth()
{
    // Set before the report runs, so that the card's menu offers its single entry, the deletion.
    AppSession::canDeleteTasks = true;
    m_env->server.on("GET", u"/report/tasks"_s, tasks({taskJson(1, u"paid"_s, 10, 10)}));
    m_env->server.on("POST", u"/desk/task/1/delete"_s, okAnswer());
    ReportsScreen *screen = open();
    runReport(screen, u"490"_s);
    TaskCardList *list = screen->list(u"report"_s);
    QTRY_COMPARE(list->cards().size(), 1);
    TaskCard *card = list->cards().first();
    QCOMPARE(CardSeam::menuEntries(*card).size(), 1);
    // From here on the log holds only what the deletion causes, not the first run of the report.
    m_env->server.clearRequests();
    QMenu *menu = rightClickMenu(card, QPoint(5, 5));
    QVERIFY(menu);
    menu->actions().first()->trigger();
    menu->close();
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog()));
    // The button is found by its caption, so the test does not depend on the order of the dialog's
    // buttons.
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == u"Удалить"_s)
            QTest::mouseClick(button, Qt::LeftButton);
    // The list of all tasks is asked again although its tab was never opened in this test.
    QTRY_COMPARE(m_env->server.requestsTo(u"/report/all-tasks"_s).size(), 1);
    // This line does not wait, so the report's own rerun must have reached the server by the time
    // the request above has.
    QCOMPARE(m_env->server.requestsTo(u"/report/tasks"_s).size(), 1);
}

void TestReportsScreen::doubleClickOpensOnce()
{
    m_env->server.on("GET", u"/report/tasks"_s, tasks({taskJson(1, u"paid"_s, 10, 10)}));
    ReportsScreen *screen = open();
    runReport(screen, u"490"_s);
    TaskCardList *list = screen->list(u"report"_s);
    QTRY_COMPARE(list->cards().size(), 1);
    TaskCard *card = list->cards().first();
    QTest::mouseDClick(card, Qt::LeftButton, {}, QPoint(card->width() - 20, 20));
    // The reports screen and one opened on top of it make 2; opening on both clicks would make 3.
    QCOMPARE(m_nav->depth(), 2);
    QVERIFY(m_nav->top() != screen);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestReportsScreen)
#include "tst_reports_screen.moc"

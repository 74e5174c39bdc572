/*
 * Checks the employee list against a local test server: its toolbar, filters, search, error texts
 * and the way from a row to the card. Tests register an answer for /hr/employees, open the list
 * through open(), then work the controls and compare visible(), the rows left after filtering. A
 * bump of Realtime::hrRev makes the list load again in the background, where filters, scroll
 * position and the last good rows must survive. One answer can be held back by tag, so that an
 * older load finishes after a newer one.
 */
#include "core/net/api_base.h"
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "hr/hr_employee_screen.h"
#include "hr/hr_employees_screen.h"
#include "hr/hr_employees_table.h"
#include "support/plain_text_check.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Being nested in the screen, it may ask the private m_staff whether a load is under way, which
// open() and the test of overlapping loads need.
struct HrEmployeesScreen::TestSeam
{
    static bool isLoading(const HrEmployeesScreen &screen) { return screen.m_staff.underWay(); }
};

namespace {

const auto kActor = u"hr@quilmo.local"_s;

// One row as the server sends it. The personnel number is derived from the id, so person 3 gets
// 103, and the hourly pay is the same for all.
QJsonObject person(int id, const QString &fio, const QString &dept, const QString &status = u"active"_s)
{
    return QJsonObject{{u"id"_s, id},
                       {u"fio"_s, fio},
                       {u"dept"_s, dept},
                       {u"status"_s, status},
                       {u"tabNum"_s, QString::number(100 + id)},
                       {u"payMode"_s, u"hour"_s},
                       {u"rate"_s, 350}};
}

// Wraps the rows in a successful answer. Both rights default to true, so a test names them only
// when it checks what their absence hides.
Answer list(const QJsonArray &items, bool pay = true, bool edit = true)
{
    return Answer::json(
        QJsonObject{{u"ok"_s, true}, {u"items"_s, items}, {u"canSeePay"_s, pay}, {u"canEdit"_s, edit}});
}

// Two people have a department each, listed out of alphabetical order. The third has a single
// space and the fourth, who is dismissed, an empty string. Neither may add a choice to the
// department box.
QJsonArray twoDepts()
{
    return {person(1, u"Андреев А."_s, u"УТО"_s), person(2, u"Борисов Б."_s, u"АСУП"_s),
            person(3, u"Волков В."_s, u" "_s), person(4, u"Григорьев Г."_s, u""_s, u"fired"_s)};
}

// The names in the order of visible(), so a comparison checks both which rows passed the filters
// and how they are sorted.
QStringList fios(const HrEmployeesScreen &screen)
{
    QStringList out;
    for (const HrEmployee &e : screen.visible())
        out << e.fio;
    return out;
}

} // namespace

class TestHrEmployeesScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The environment is shared by all tests of the class, and several of them count requests from
    // the first one of their own screen.
    void init() { env.server.clearRequests(); }
    void toolbarFollowsTheAnswer_data();
    void toolbarFollowsTheAnswer();
    void toolbarIsNeverSqueezed_data();
    void toolbarIsNeverSqueezed();
    void filtersStayWhileSet();
    void searchAndReloadKeepState();
    void firedBoxDropsOlderAnswers();
    void failedLoadShowsRedText_data();
    void failedLoadShowsRedText();
    void rowOpensTheCard();
    void emptyExportAsksNothing();

private:
    // A screen shown in a navigator, loaded once.
    HrEmployeesScreen *open(Navigator &navigator)
    {
        auto *screen = new HrEmployeesScreen(kActor);
        navigator.push(screen);
        navigator.resize(1200, 700);
        navigator.show();
        // The macro returns without a value when it fails, so it sits in a lambda. After a
        // time-out the failure is recorded and the screen is returned all the same.
        [&] { QTRY_VERIFY(!HrEmployeesScreen::TestSeam::isLoading(*screen)); }();
        return screen;
    }

    TestEnv env;
};

void TestHrEmployeesScreen::toolbarFollowsTheAnswer_data()
{
    QTest::addColumn<bool>("pay");
    QTest::addColumn<bool>("edit");
    QTest::newRow("pay and edit") << true << true;
    QTest::newRow("neither") << false << false;
}

void TestHrEmployeesScreen::toolbarFollowsTheAnswer()
{
    QFETCH(bool, pay);
    QFETCH(bool, edit);
    env.server.on("GET", u"/hr/employees"_s, list(twoDepts(), pay, edit));
    Navigator navigator;
    auto *screen = open(navigator);
    QCOMPARE(env.server.lastRequest(u"/hr/employees"_s)->queryValue(u"actor"_s), kActor);
    QCOMPARE(screen->visible().size(), 4);

    auto *dept = screen->findChild<QComboBox *>(u"dept"_s);
    QVERIFY(dept->isVisible());
    // Three entries: the one for all departments and the two real ones, sorted, although the
    // server lists УТО first.
    QCOMPARE(dept->count(), 3);
    QCOMPARE(dept->itemText(0), u"Все участки"_s);
    QCOMPARE(dept->itemText(1), u"АСУП"_s);
    QCOMPARE(dept->itemText(2), u"УТО"_s);
    auto *noDept = screen->findChild<QCheckBox *>(u"withoutDept"_s);
    QVERIFY(noDept->isVisible());
    // The label expects 1 although persons 3 and 4 both lack a department; the fourth is
    // dismissed. The counter below still covers all four rows.
    QCOMPARE(noDept->text(), u"Только без участка (1)"_s);
    QCOMPARE(screen->findChild<QLabel *>(u"counter"_s)->text(), u"Показано: 4"_s);

    QCOMPARE(screen->findChild<HrEmployeesHeader *>()->captions().contains(u"ОПЛАТА ТРУДА"_s), pay);
    // Exactly one of the two is shown: the button for those who may edit, the note for those who
    // may not.
    QCOMPARE(screen->findChild<QPushButton *>(u"add"_s)->isVisible(), edit);
    QCOMPARE(screen->findChild<QLabel *>(u"addNote"_s)->isVisible(), !edit);
}

void TestHrEmployeesScreen::toolbarIsNeverSqueezed_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("normal window") << 1280;
    QTest::newRow("narrow window") << 800;
    QTest::newRow("wide window") << 1900;
}

// Every control of the toolbar keeps the width its text needs, inside the window, none over another.
void TestHrEmployeesScreen::toolbarIsNeverSqueezed()
{
    QFETCH(int, width);
    QJsonArray people = twoDepts();
    // A long department name widens what the department box asks for, which makes the narrow
    // window a real trial of the layout.
    people.append(person(5, u"Дмитриев Д."_s, u"Участок металлоконструкций и сварки"_s));
    env.server.on("GET", u"/hr/employees"_s, list(people));
    Navigator navigator;
    auto *screen = open(navigator);
    navigator.resize(width, 700);
    // A resize can leave layout requests in the event queue. Delivering them here lets the
    // geometry settle before it is measured.
    QCoreApplication::sendPostedEvents();
    QList<QWidget *> controls;
    for (const QString &name : {u"search"_s, u"dept"_s, u"sort"_s, u"counter"_s, u"withFired"_s,
                                u"withoutDept"_s, u"export"_s, u"add"_s})
        controls << screen->findChild<QWidget *>(name);
    QList<QRect> taken;
    for (QWidget *w : std::as_const(controls)) {
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        // Controls may have different parents, so each rectangle is converted to the screen's
        // coordinates before any two are compared.
        const QRect r(w->mapTo(screen, QPoint(0, 0)), w->size());
        QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
        // QRect::right() is the last pixel inside, that is left + width - 1. On a screen 800 wide,
        // a control at 700 with width 100 ends at 799 and still fits.
        QVERIFY2(r.right() < screen->width(), qPrintable(w->objectName()));
        // Comparing each control with those already placed covers every pair once.
        for (const QRect &other : std::as_const(taken))
            QVERIFY2(!other.intersects(r), qPrintable(w->objectName()));
        taken << r;
    }
}

void TestHrEmployeesScreen::filtersStayWhileSet()
{
    env.server.on("GET", u"/hr/employees"_s, list(twoDepts()));
    Navigator navigator;
    auto *screen = open(navigator);
    auto *dept = screen->findChild<QComboBox *>(u"dept"_s);
    dept->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the
    // user, so the test emits it itself.
    Q_EMIT dept->activated(2);
    QCOMPARE(fios(*screen), (QStringList{u"Андреев А."_s}));

    // Everyone now sits in one department and has one: the controls of the filters in force stay.
    env.server.on("GET", u"/hr/employees"_s,
                  list({person(1, u"Андреев А."_s, u"АСУП"_s), person(2, u"Борисов Б."_s, u"АСУП"_s)}));
    auto *noDept = screen->findChild<QCheckBox *>(u"withoutDept"_s);
    noDept->setChecked(true);
    Realtime::hrRev.bump();
    // The count falling from 1 to 0 shows that the new list has arrived; the checks after it
    // depend on that.
    QTRY_COMPARE(noDept->text(), u"Только без участка (0)"_s);
    QVERIFY(noDept->isVisible());
    QVERIFY(screen->findChild<QLabel *>(u"empty"_s)->isVisible());
    QCOMPARE(screen->findChild<QLabel *>(u"empty"_s)->text(), u"Сотрудников пока нет."_s);
    QVERIFY(dept->isVisible());
    // УТО is in no row any more, yet it stays selected. If it vanished from the box, a filter
    // would be in force that the user could neither see nor clear.
    QCOMPARE(dept->currentText(), u"УТО"_s);

    noDept->setChecked(false);
    dept->setCurrentIndex(0);
    Q_EMIT dept->activated(0);
    QCOMPARE(screen->visible().size(), 2);
    // With both filters cleared the controls have no purpose: there is one department, and nobody
    // is without one.
    QVERIFY(!noDept->isVisible());
    QVERIFY(!dept->isVisible());
}

void TestHrEmployeesScreen::searchAndReloadKeepState()
{
    QJsonArray many;
    // Sixty rows are enough to scroll. The number is padded to two digits, from "00" to "59",
    // which the search further down relies on.
    for (int i = 0; i < 60; ++i)
        many << person(i, u"Сотрудник %1"_s.arg(i, 2, 10, QChar(u'0')), u"УТО"_s);
    env.server.on("GET", u"/hr/employees"_s, list(many));
    Navigator navigator;
    auto *screen = open(navigator);
    auto *view = screen->findChild<QListView *>(u"table"_s);
    view->verticalScrollBar()->setValue(200);
    auto *sort = screen->findChild<QComboBox *>(u"sort"_s);
    sort->setCurrentIndex(0);
    Q_EMIT sort->activated(0);

    Realtime::hrRev.bump();
    QTRY_COMPARE(env.server.requestsTo(u"/hr/employees"_s).size(), 2);
    QTRY_COMPARE(view->verticalScrollBar()->value(), 200);
    QVERIFY(view->isVisible()); // a background reload shows no progress indicator

    screen->findChild<QLineEdit *>(u"search"_s)->setText(u"  сотрудник 4"_s);
    // The search drops the outer spaces and ignores case. "сотрудник 4" then matches 40 to 49, ten
    // rows, but not "Сотрудник 04", where a zero follows the space.
    QCOMPARE(screen->visible().size(), 10);
    Realtime::hrRev.bump();
    QTRY_COMPARE(env.server.requestsTo(u"/hr/employees"_s).size(), 3);
    // The search text has to go on filtering after the reload: the full sixty rows would mean that
    // it was lost.
    QCOMPARE(screen->visible().size(), 10);
    QCOMPARE(screen->visible().first().fio, u"Сотрудник 40"_s);

    screen->findChild<QLineEdit *>(u"search"_s)->setText(u"никто"_s);
    QCOMPARE(screen->findChild<QLabel *>(u"empty"_s)->text(), u"Никого не найдено."_s);
}

void TestHrEmployeesScreen::firedBoxDropsOlderAnswers()
{
    // The answer depends on the query: with the box ticked all four people come, but held; without
    // it a single person comes at once.
    env.server.on("GET", u"/hr/employees"_s, [](const LocalServer::Request &request) {
        const bool fired = request.queryValue(u"withFired"_s) == u"1";
        const Answer answer = list(fired ? twoDepts() : QJsonArray{person(1, u"Андреев А."_s, u"УТО"_s)});
        // The answer with dismissed people is slow: it comes after the newer one.
        return fired ? answer.held(u"fired"_s) : answer;
    });
    Navigator navigator;
    auto *screen = open(navigator);
    // Set up after open(), so the first load is not among the requests counted.
    QSignalSpy answered(&Api::network(), &QNetworkAccessManager::finished);
    auto *fired = screen->findChild<QCheckBox *>(u"withFired"_s);
    fired->setChecked(true);
    // Ticking the box must start a load at once, before any event is processed.
    QVERIFY(HrEmployeesScreen::TestSeam::isLoading(*screen));
    fired->setChecked(false);
    // The first to finish is the later request, made with the box cleared, because the earlier one
    // is still held.
    QTRY_COMPARE(answered.size(), 1);
    QCOMPARE(env.server.release(u"fired"_s), 1);
    // Both answers are in, the newer one first.
    QTRY_COMPARE(answered.size(), 2);
    // Gives the late answer its chance to be handled before the rows are compared. Had it been
    // accepted, four names would appear instead of one.
    QCoreApplication::processEvents();
    QVERIFY(!HrEmployeesScreen::TestSeam::isLoading(*screen));
    QCOMPARE(fios(*screen), (QStringList{u"Андреев А."_s}));
}

// Each row pairs a failed answer with the text the user must see: a known code has its own
// wording, a missing or unknown one the general wording, and a body that is not JSON the one about
// an unreadable answer.
void TestHrEmployeesScreen::failedLoadShowsRedText_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    QTest::newRow("refusal") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}},
                                             403)
                             << u"Нет права на раздел «Кадры»."_s;
    QTest::newRow("refusal without a code")
        << Answer::json(QJsonObject{{u"ok"_s, false}}) << u"Не удалось выполнить операцию."_s;
    // The code itself contains markup. It must not reach the screen at all, so the expected text
    // is the same as with no code.
    QTest::newRow("unknown code with markup, never shown")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, markupText()}})
        << u"Не удалось выполнить операцию."_s;
    QTest::newRow("html with 500") << Answer::raw("<html>500</html>", "text/html", 500)
                                   << u"Сервер прислал ответ, который не удалось прочитать."_s;
}

void TestHrEmployeesScreen::failedLoadShowsRedText()
{
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    env.server.on("GET", u"/hr/employees"_s, answer);
    Navigator navigator;
    auto *screen = open(navigator);
    auto *error = screen->findChild<QLabel *>(u"error"_s);
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), text);
    QVERIFY(showsLiterally(screen, text));
    // On a first load that failed there are no rows to keep, so the table is hidden. The search
    // field stays usable.
    QVERIFY(!screen->findChild<QListView *>(u"table"_s)->isVisible());
    QVERIFY(screen->findChild<QLineEdit *>(u"search"_s)->isEnabled());
    // A failed read tells nothing of who may add: neither the button nor the note that others may not.
    auto *add = screen->findChild<QPushButton *>(u"add"_s);
    auto *addNote = screen->findChild<QLabel *>(u"addNote"_s);
    QVERIFY(!add->isVisible() && !addNote->isVisible());
    // Nor is a list that failed counted or offered for export.
    auto *exportButton = screen->findChild<QPushButton *>(u"export"_s);
    QVERIFY(!screen->findChild<QLabel *>(u"counter"_s)->isVisible());
    QVERIFY(!exportButton->isEnabled());

    env.server.on("GET", u"/hr/employees"_s, list(twoDepts()));
    Realtime::hrRev.bump();
    QTRY_VERIFY(screen->findChild<QListView *>(u"table"_s)->isVisible());
    // A good load must clear the earlier error, so the same screen recovers without being opened
    // again.
    QVERIFY(screen->errorText().isEmpty());
    QVERIFY(add->isVisible());
    QVERIFY(screen->findChild<QLabel *>(u"counter"_s)->isVisible() && exportButton->isEnabled());

    // A reload that fails keeps the rows and the rights the last good one told, and says it failed.
    Q_UNUSED(text);
    // The same failure now meets a list that already has rows, so it is reported in a message bar
    // and the error text stays empty.
    env.server.on("GET", u"/hr/employees"_s, answer);
    Realtime::hrRev.bump();
    QTRY_VERIFY([] {
        // The bar is looked for by object name under every top-level window, so the check does not
        // depend on which one holds it.
        const QWidgetList tops = QApplication::topLevelWidgets();
        return std::any_of(tops.cbegin(), tops.cend(),
                           [](QWidget *top) { return top->findChild<QWidget *>(u"messageBar"_s); });
    }());
    QVERIFY(screen->errorText().isEmpty());
    QVERIFY(screen->findChild<QListView *>(u"table"_s)->isVisible());
    QVERIFY(add->isVisible() && !addNote->isVisible());
}

void TestHrEmployeesScreen::rowOpensTheCard()
{
    env.server.on("GET", u"/hr/employees"_s, list(twoDepts()));
    Navigator navigator;
    auto *screen = open(navigator);
    auto *view = screen->findChild<QListView *>(u"table"_s);
    const QRect second = view->visualRect(view->model()->index(1, 0));
    // visualRect() is in viewport coordinates, and the view receives its mouse events through the
    // viewport, so the click has to go there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    auto *card = qobject_cast<HrEmployeeScreen *>(navigator.top());
    QVERIFY(card);
    QCOMPARE(card->actorEmail, kActor);
    // The id is taken from the second visible row rather than written as a number, so the check
    // holds whatever the sort order.
    QCOMPARE(card->employeeId, screen->visible().at(1).id);
    navigator.pop();
    // Coming back from the card loads the list again, since the person may have been changed
    // there: one request at opening and one after the pop.
    QTRY_COMPARE(env.server.requestsTo(u"/hr/employees"_s).size(), 2);
}

void TestHrEmployeesScreen::emptyExportAsksNothing()
{
    env.server.on("GET", u"/hr/employees"_s, list({}));
    Navigator navigator;
    auto *screen = open(navigator);
    QCOMPARE(screen->findChild<QLabel *>(u"empty"_s)->text(), u"Сотрудников пока нет."_s);
    // After a good load the export button reacts even with no rows. It must answer with a message
    // and open no dialog to choose a format.
    QTest::mouseClick(screen->findChild<QPushButton *>(u"export"_s), Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!screen->window()->findChild<QDialog *>(u"exportFormatDialog"_s));
    MessageBar *bar = MessageBars::of(screen).current();
    QVERIFY(bar);
    QCOMPARE(bar->message(), u"На экране пусто — выгружать нечего."_s);
    QCOMPARE(MessageBars::of(screen).durationMs(), 4000);
}

QTEST_MAIN(TestHrEmployeesScreen)
#include "tst_hr_employees_screen.moc"

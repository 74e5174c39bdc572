/*
 * Tests the list of hire requests against a local test server, and the plain functions that sort,
 * count and number those requests. JSON built by req() takes one of two paths: into a server
 * answer that a real HrHireListScreen loads, or straight through HireRequest::fromJson to the
 * function under test. Screen tests must register the answer for kPath before they call open(),
 * because the first load happens in there. The server's record of requests, the session rights and
 * the Realtime::hrRev counter outlive a single test, so init() resets the first two and the tests
 * only bump the third.
 */
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "hr/hire_card_texts.h"
#include "hr/hire_list_model.h"
#include "hr/hr_hire_card_screen.h"
#include "hr/hr_hire_card_seam.h"
#include "hr/hr_hire_list_screen.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// A nested struct may read the private members of its enclosing class, so this definition lets the
// tests ask for the loading state without a public getter on the screen.
struct HrHireListScreen::TestSeam
{
    static bool isLoading(const HrHireListScreen &screen) { return screen.m_requests.underWay(); }
};

namespace {

const auto kActor = u"hr@quilmo.local"_s;
const auto kPath = u"/hr/hire/list"_s;

// The four common fields are inserted after the caller's extras, so they win over the same keys in
// more; use it for other fields, such as kind or official.
QJsonObject req(int id, const QString &status, bool needsMe, QJsonObject more = {})
{
    more.insert(u"id"_s, id);
    more.insert(u"fio"_s, u"Человек %1"_s.arg(id));
    more.insert(u"status"_s, status);
    more.insert(u"needsMe"_s, needsMe);
    return more;
}

QList<HireRequest> read(const QJsonArray &items)
{
    QList<HireRequest> out;
    for (const QJsonValue &v : items)
        out << HireRequest::fromJson(v.toObject());
    return out;
}

QList<qint64> ids(const QList<HireRequest> &requests)
{
    QList<qint64> out;
    for (const HireRequest &r : requests)
        out << r.id;
    return out;
}

} // namespace

class TestHrHireListScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before every test function and every data row. Clearing the record lets a
    // test count requests from zero, and the rights are set again because buttonsOrNote() changes
    // these static flags.
    void init()
    {
        env.server.clearRequests();
        AppSession::canHrHire = true;
        AppSession::superAdmin = false;
    }
    void orderAndCounter_data();
    void orderAndCounter();
    void counterForms();
    void showsRowsAndOpensCards();
    void withDoneReloadsWithIndicator();
    void failureAndEmpty();
    void buttonsOrNote_data();
    void buttonsOrNote();
    void toolbarFitsTheWindow_data();
    void toolbarFitsTheWindow();
    void stepLine_data();
    void stepLine();

private:
    // Shows the screen inside the navigator and returns once the first load is over, so callers
    // can check rows and texts at once.
    HrHireListScreen *open(Navigator &navigator)
    {
        auto *screen = new HrHireListScreen(kActor);
        navigator.push(screen);
        navigator.resize(1200, 700);
        navigator.show();
        // QTRY_VERIFY leaves the enclosing function with a bare return, which does not compile in
        // one that returns a pointer; the lambda gives it a void function to leave. After a
        // time-out the failure is recorded, but open() still returns the screen.
        [&] { QTRY_VERIFY(!HrHireListScreen::TestSeam::isLoading(*screen)); }();
        return screen;
    }

    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
};

// The flag needsMe alone does not decide the result: a done request with the flag is neither
// counted nor moved up, while a cancelled one is both. In the first row 1 and 3 wait, so 2 drops
// to the end and the count is 2.
void TestHrHireListScreen::orderAndCounter_data()
{
    QTest::addColumn<QJsonArray>("items");
    QTest::addColumn<QList<qint64>>("order");
    QTest::addColumn<int>("waiting");
    QTest::newRow("waiting ones first, answer order kept")
        << QJsonArray{req(1, u"approval"_s, true), req(2, u"approval"_s, false), req(3, u"exec"_s, true)}
        << QList<qint64>{1, 3, 2} << 2;
    QTest::newRow("a finished one is not waiting")
        << QJsonArray{req(1, u"approval"_s, false), req(2, u"done"_s, true), req(3, u"gen"_s, true)}
        << QList<qint64>{3, 1, 2} << 1;
    QTest::newRow("a withdrawn one is counted and first")
        << QJsonArray{req(1, u"approval"_s, false), req(2, u"cancelled"_s, true)} << QList<qint64>{2, 1} << 1;
    QTest::newRow("nothing waits") << QJsonArray{req(1, u"skud"_s, false)} << QList<qint64>{1} << 0;
}

void TestHrHireListScreen::orderAndCounter()
{
    QFETCH(QJsonArray, items);
    QFETCH(QList<qint64>, order);
    QFETCH(int, waiting);
    const auto requests = read(items);
    QCOMPARE(ids(hireSorted(requests)), order);
    // needsMeOpen() is narrower than the counter: for a cancelled request with needsMe set,
    // hireWaitingCount() gives 1 while needsMeOpen() is false.
    QCOMPARE(hireWaitingCount(requests), waiting);
    // A withdrawn request waiting for the user still has no red frame or badge.
    for (const HireRequest &r : requests)
        QCOMPARE(r.needsMeOpen(), r.needsMe && r.status != u"done" && r.status != u"cancelled");
}

void TestHrHireListScreen::counterForms()
{
    QCOMPARE(hireCounterText(0), u"Заявок, ждущих вас, нет"_s);
    QCOMPARE(hireCounterText(1), u"Ждёт вашего действия: 1 заявка"_s);
    QCOMPARE(hireCounterText(2), u"Ждут вашего действия: 2"_s);
    // Russian grammar puts a noun after 21 in the singular, as after 1, so this row guards against
    // choosing the form by the last digit.
    QCOMPARE(hireCounterText(21), u"Ждут вашего действия: 21"_s);
}

void TestHrHireListScreen::showsRowsAndOpensCards()
{
    env.server.on("GET", kPath,
                  okAnswer({{u"items"_s, QJsonArray{req(1, u"approval"_s, false),
                                                    req(7, u"exec"_s, true, {{u"kind"_s, u"fire"_s}})}}}));
    Navigator navigator;
    auto *screen = open(navigator);
    // Request 7 comes second in the answer but waits for the user, so it takes row 0, the row
    // clicked below. The outer parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(ids(screen->shown()), (QList<qint64>{7, 1}));
    QCOMPARE(screen->findChild<QLabel *>(u"counter"_s)->text(), u"Ждёт вашего действия: 1 заявка"_s);
    auto *view = screen->findChild<QListView *>(u"requests"_s);
    QVERIFY(view->isVisible());
    QCOMPARE(view->visualRect(view->model()->index(0, 0)).height(),
             HireRowDelegate::kRowHeight + HireRowDelegate::kGap);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    auto *card = qobject_cast<HrHireCardScreen *>(navigator.top());
    QVERIFY(card);
    QCOMPARE(HrHireCardScreen::TestSeam::requestId(*card), 7);
    QCOMPARE(card->email, kActor);
    navigator.pop();
    // Coming back from the card reads the list again: open() made the first request, this is the
    // second, and the realtime bump below makes the third.
    QTRY_COMPARE(env.server.requestsTo(kPath).size(), 2);

    // A realtime change reloads without the indicator.
    Realtime::hrRev.bump();
    QTRY_COMPARE(env.server.requestsTo(kPath).size(), 3);
    QVERIFY(view->isVisible());
}

void TestHrHireListScreen::withDoneReloadsWithIndicator()
{
    env.server.on("GET", kPath, okAnswer({{u"items"_s, QJsonArray{req(1, u"done"_s, false)}}}).after(200ms));
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QCheckBox *>(u"withDone"_s)->setChecked(true);
    // No events are processed between the tick and this check, so the reload has to start within
    // setChecked() itself.
    QVERIFY(HrHireListScreen::TestSeam::isLoading(*screen));
    QTRY_VERIFY(!HrHireListScreen::TestSeam::isLoading(*screen));
    // The last request is the one to look at, since the first went out before the box was ticked.
    QCOMPARE(env.server.lastRequest(kPath)->queryValue(u"withDone"_s), u"1"_s);
}

void TestHrHireListScreen::failureAndEmpty()
{
    env.server.on("GET", kPath, okAnswer({{u"items"_s, QJsonArray{}}}));
    Navigator navigator;
    auto *screen = open(navigator);
    auto *message = screen->findChild<QLabel *>(u"message"_s);
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), u"Заявок пока нет."_s);

    // A refresh that fails keeps the list as it was (here: empty) and says it failed.
    env.server.on("GET", kPath, refusal(u"no_permission"_s));
    Realtime::hrRev.bump();
    // The refusal arrives asynchronously, hence the polling. The bar is looked for under every
    // top-level window, so the test does not depend on which one holds it. The list is kept in a
    // variable because both iterators must come from the same copy.
    QTRY_VERIFY([] {
        const QWidgetList tops = QApplication::topLevelWidgets();
        return std::any_of(tops.cbegin(), tops.cend(),
                           [](QWidget *top) { return top->findChild<QWidget *>(u"messageBar"_s); });
    }());
    QCOMPARE(message->text(), u"Заявок пока нет."_s);
}

// Either right is enough for the buttons; the note replaces them when both are missing.
void TestHrHireListScreen::buttonsOrNote_data()
{
    QTest::addColumn<bool>("hire");
    QTest::addColumn<bool>("super");
    QTest::addColumn<bool>("buttons");
    QTest::newRow("hiring right") << true << false << true;
    QTest::newRow("super admin") << false << true << true;
    QTest::newRow("neither") << false << false << false;
}

void TestHrHireListScreen::buttonsOrNote()
{
    QFETCH(bool, hire);
    QFETCH(bool, super);
    QFETCH(bool, buttons);
    AppSession::canHrHire = hire;
    AppSession::superAdmin = super;
    env.server.on("GET", kPath, okAnswer({{u"items"_s, QJsonArray{}}}));
    Navigator navigator;
    auto *screen = open(navigator);
    // findChild() also finds hidden widgets, so null means that the button was not created at all.
    QCOMPARE(screen->findChild<QPushButton *>(u"hire"_s) != nullptr, buttons);
    QCOMPARE(screen->findChild<QPushButton *>(u"fire"_s) != nullptr, buttons);
    auto *note = screen->findChild<QLabel *>(u"note"_s);
    QCOMPARE(note != nullptr, !buttons);
    if (note)
        QCOMPARE(note->text(),
                 u"Создавать заявки может тот, кому выдано право «Приём сотрудника на работу»"_s);
    else
        QCOMPARE(screen->findChild<QPushButton *>(u"hire"_s)->text(), u"Принять сотрудника на работу"_s);
}

void TestHrHireListScreen::toolbarFitsTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("as the program opens") << 1280 << true;
    QTest::newRow("small laptop") << 800 << false;
}

// The toolbar is one line where it fits; in a narrow window the request buttons go under the counter, still
// at the right end, and no part of it is cut or drawn over another.
void TestHrHireListScreen::toolbarFitsTheWindow()
{
    QFETCH(int, width);
    QFETCH(bool, oneLine);
    env.server.on("GET", kPath,
                  okAnswer({{u"items"_s, QJsonArray{req(1, u"approval"_s, true), req(2, u"exec"_s, true)}}}));
    Navigator navigator;
    auto *screen = open(navigator);
    navigator.resize(width, 600);
    auto *counter = screen->findChild<QLabel *>(u"counter"_s);
    auto *withDone = screen->findChild<QCheckBox *>(u"withDone"_s);
    auto *fire = screen->findChild<QPushButton *>(u"fire"_s);
    auto *hire = screen->findChild<QPushButton *>(u"hire"_s);
    QWidget *bar = counter->parentWidget();
    // The layout follows the resize later, so geometry is read only once the bar has its final
    // width: 1240 for a window of 1280, 760 for 800.
    QTRY_COMPARE(bar->width(), width - 40);
    // Maps a widget's rectangle into the bar's coordinates, so that parts can be compared even if
    // they sit in different parents.
    const auto inBar = [bar](const QWidget *w) { return QRect(w->mapTo(bar, QPoint(0, 0)), w->size()); };
    const QList<QWidget *> parts{counter, withDone, fire, hire};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QVERIFY2(bar->rect().contains(inBar(parts.at(i))), qPrintable(parts.at(i)->objectName()));
        // A part narrower than its size hint would have its text cut, even while lying inside the
        // bar.
        QVERIFY2(parts.at(i)->width() >= parts.at(i)->sizeHint().width(),
                 qPrintable(parts.at(i)->objectName()));
        // Starting below i compares each pair once and no part with itself: six pairs for four
        // parts.
        for (qsizetype j = 0; j < i; ++j)
            QVERIFY(!inBar(parts.at(i)).intersects(inBar(parts.at(j))));
    }
    QCOMPARE(inBar(hire).right(), bar->rect().right());
    // One pixel of difference is allowed because centres of widgets with different heights are
    // rounded to whole pixels. Both this and the next check compare with oneLine, so a bar that
    // wraps at 1280 fails just as one that does not wrap at 800.
    QCOMPARE(qAbs(inBar(hire).center().y() - inBar(counter).center().y()) <= 1, oneLine);
    QCOMPARE(inBar(fire).top() > inBar(counter).bottom(), !oneLine);
}

// Without official the route loses its fourth step: gen stays step 3 while the total falls from 5
// to 4, and skud moves from step 5 to step 4. The fire and oform rows expect the same numbering as
// hire. Finished, cancelled and unknown statuses have no step, so their line is empty.
void TestHrHireListScreen::stepLine_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("official");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("line");
    const QString hire = u"hire"_s;
    const QString fire = u"fire"_s;
    QTest::newRow("approval, official") << hire << true << u"approval"_s << u"шаг 1 из 5"_s;
    QTest::newRow("approval, not official") << hire << false << u"approval"_s << u"шаг 1 из 4"_s;
    QTest::newRow("exec") << hire << true << u"exec"_s << u"шаг 2 из 5"_s;
    QTest::newRow("gen, official") << hire << true << u"gen"_s << u"шаг 3 из 5"_s;
    QTest::newRow("gen, not official") << hire << false << u"gen"_s << u"шаг 3 из 4"_s;
    QTest::newRow("official") << hire << true << u"official"_s << u"шаг 4 из 5"_s;
    QTest::newRow("skud, official") << hire << true << u"skud"_s << u"шаг 5 из 5"_s;
    QTest::newRow("skud, not official") << hire << false << u"skud"_s << u"шаг 4 из 4"_s;
    QTest::newRow("fire, official step") << fire << true << u"official"_s << u"шаг 4 из 5"_s;
    QTest::newRow("fire, skud") << fire << false << u"skud"_s << u"шаг 4 из 4"_s;
    QTest::newRow("oform, gen") << u"oform"_s << true << u"gen"_s << u"шаг 3 из 5"_s;
    QTest::newRow("done") << hire << true << u"done"_s << QString();
    QTest::newRow("cancelled") << hire << false << u"cancelled"_s << QString();
    QTest::newRow("unknown status") << hire << true << u"archived"_s << QString();
}

// The line under the stage name numbers the route's steps, every approval counted.
void TestHrHireListScreen::stepLine()
{
    QFETCH(QString, kind);
    QFETCH(bool, official);
    QFETCH(QString, status);
    QFETCH(QString, line);
    const HireRequest request =
        HireRequest::fromJson(req(1, status, false, {{u"kind"_s, kind}, {u"official"_s, official}}));
    QCOMPARE(hireStepLine(request), line);
}

QTEST_MAIN(TestHrHireListScreen)
#include "tst_hr_hire_list_screen.moc"

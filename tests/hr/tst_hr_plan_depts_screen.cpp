/*
 * Checks the screen where departments are ticked for the plan: loading, a failed load with its
 * retry, changing a mark, and viewing without the right to edit. The helpers read the screen
 * through object names and the "dept" property of its rows, so a test compares plain lists of
 * names with ticks. A test sets the server's answers first and then calls open(), which returns
 * once the first load has ended.
 */
#include "hr/hr_plan_depts_screen.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// A nested struct has access to the private m_read, which open() needs to know when the reading is
// over.
struct HrPlanDeptsScreen::TestSeam
{
    static bool isLoading(const HrPlanDeptsScreen &screen) { return screen.m_read.underWay(); }
};

namespace {

const auto kActor = u"admin@quilmo.local"_s;

Answer listOf(const QStringList &all, const QStringList &on)
{
    return okAnswer({{u"all"_s, QJsonArray::fromStringList(all)}, {u"on"_s, QJsonArray::fromStringList(on)}});
}

// Gives a null pointer when there is no row for the department, so callers use it only for
// departments that are on the screen. It looks the row up afresh, which matters if the rows are
// rebuilt after an answer.
QCheckBox *checkOf(QWidget *screen, const QString &dept)
{
    for (QWidget *row : screen->findChildren<QWidget *>(u"dept"_s))
        if (row->property("dept").toString() == dept)
            return row->findChild<QCheckBox *>(u"check"_s);
    return nullptr;
}

// Lists the departments in the order of the rows and adds a tick to the marked ones, so order and
// marks are compared in one step.
QStringList rows(QWidget *screen)
{
    QStringList names;
    for (QWidget *row : screen->findChildren<QWidget *>(u"dept"_s))
        names << row->property("dept").toString() +
                     (checkOf(screen, row->property("dept").toString())->isChecked() ? u" ✓"_s : QString());
    return names;
}

// The label may be absent altogether, and that reads the same as no error.
QString error(QWidget *screen)
{
    auto *label = screen->findChild<QLabel *>(u"error"_s);
    return label ? label->text() : QString();
}

} // namespace

class TestHrPlanDeptsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { env.server.clearRequests(); }
    void loadShowsOnlyKnownDepts();
    void failedLoad();
    void toggleTakesTheAnswersSet();
    void refusedToggleKeepsTheMarks();
    void oneChangeAtATime();
    void viewOnly();

private:
    // reset() deletes the screen left by the test before, so only one is alive at a time.
    HrPlanDeptsScreen *open(bool canEdit = true)
    {
        auto *screen = new HrPlanDeptsScreen(kActor, canEdit);
        m_screen.reset(screen);
        screen->resize(900, 700);
        screen->show();
        [&] { QTRY_VERIFY(!HrPlanDeptsScreen::TestSeam::isLoading(*screen)); }();
        return screen;
    }

    TestEnv env;
    // Declared after `env` because members are destroyed in reverse order: the screen goes first,
    // while the test environment still exists.
    std::unique_ptr<HrPlanDeptsScreen> m_screen;
};

void TestHrPlanDeptsScreen::loadShowsOnlyKnownDepts()
{
    env.server.on("GET", u"/hr/tab/plan-depts"_s,
                  listOf({u"Сборка"_s, u"Сварка"_s}, {u"Сборка"_s, u"Пропавший"_s}));
    HrPlanDeptsScreen *screen = open();
    QCOMPARE(env.server.lastRequest(u"/hr/tab/plan-depts"_s)->query,
             (QList<std::pair<QString, QString>>{{u"actor"_s, kActor}}));
    QCOMPARE(rows(screen), (QStringList{u"Сборка ✓"_s, u"Сварка"_s}));
    QVERIFY(!screen->findChild<QLabel *>(u"empty"_s));
    QVERIFY(error(screen).isEmpty());
}

void TestHrPlanDeptsScreen::failedLoad()
{
    env.server.on("GET", u"/hr/tab/plan-depts"_s, Answer::raw("<html/>", "text/html", 502));
    HrPlanDeptsScreen *screen = open();
    QVERIFY(!error(screen).isEmpty());
    // A list that did not read is not an empty one: no word that there are no departments.
    QVERIFY(!screen->findChild<QLabel *>(u"empty"_s));
    QVERIFY(rows(screen).isEmpty());
    auto *retry = screen->findChild<QPushButton *>(u"retry"_s);
    QVERIFY(retry);
    env.server.on("GET", u"/hr/tab/plan-depts"_s, listOf({u"Сборка"_s}, {}));
    retry->click();
    QTRY_COMPARE(rows(screen), QStringList{u"Сборка"_s});
    QVERIFY(error(screen).isEmpty());
    QVERIFY(!screen->findChild<QPushButton *>(u"retry"_s));
}

void TestHrPlanDeptsScreen::toggleTakesTheAnswersSet()
{
    env.server.on("GET", u"/hr/tab/plan-depts"_s, listOf({u"А"_s, u"Б"_s, u"В"_s}, {}));
    // Another user marked "В" meanwhile: the answer's set is the whole truth.
    env.server.on("POST", u"/hr/tab/plan-depts/set"_s, okAnswer({{u"on"_s, QJsonArray{u"А"_s, u"В"_s}}}));
    HrPlanDeptsScreen *screen = open();
    checkOf(screen, u"А"_s)->click();
    QTRY_VERIFY(!screen->isBusy());
    // Only the first department was clicked, yet the third is ticked too, because the marks come
    // from the answer and not from the click.
    QTRY_COMPARE(rows(screen), (QStringList{u"А ✓"_s, u"Б"_s, u"В ✓"_s}));
    QCOMPARE(QJsonDocument::fromJson(env.server.lastRequest(u"/hr/tab/plan-depts/set"_s)->body).object(),
             (QJsonObject{{u"actorEmail"_s, kActor}, {u"dept"_s, u"А"_s}, {u"on"_s, true}}));
}

void TestHrPlanDeptsScreen::refusedToggleKeepsTheMarks()
{
    env.server.on("GET", u"/hr/tab/plan-depts"_s, listOf({u"А"_s, u"Б"_s}, {u"Б"_s}));
    env.server.on("POST", u"/hr/tab/plan-depts/set"_s, refusal(u"no_permission"_s));
    HrPlanDeptsScreen *screen = open();
    // The click itself unticks the box, so after the refusal the screen has to put the mark back.
    checkOf(screen, u"Б"_s)->click();
    QTRY_VERIFY(!error(screen).isEmpty());
    QCOMPARE(error(screen), screen->error());
    QTRY_COMPARE(rows(screen), (QStringList{u"А"_s, u"Б ✓"_s}));
}

void TestHrPlanDeptsScreen::oneChangeAtATime()
{
    env.server.on("GET", u"/hr/tab/plan-depts"_s, listOf({u"А"_s, u"Б"_s}, {}));
    // The change gets no answer, which keeps the screen busy long enough to see every box
    // disabled. The last check then expects the waiting to end by itself.
    env.server.on("POST", u"/hr/tab/plan-depts/set"_s, Answer::none());
    HrPlanDeptsScreen *screen = open();
    checkOf(screen, u"А"_s)->click();
    QTRY_VERIFY(screen->isBusy());
    QTRY_VERIFY(!checkOf(screen, u"Б"_s)->isEnabled());
    QVERIFY(!checkOf(screen, u"А"_s)->isEnabled());
    QTRY_VERIFY(!screen->isBusy());
}

void TestHrPlanDeptsScreen::viewOnly()
{
    env.server.on("GET", u"/hr/tab/plan-depts"_s, listOf({u"А"_s}, {u"А"_s}));
    // Without the right to edit the mark is still shown, but the box cannot be clicked.
    HrPlanDeptsScreen *screen = open(false);
    QVERIFY(checkOf(screen, u"А"_s)->isChecked());
    QVERIFY(!checkOf(screen, u"А"_s)->isEnabled());
}

QTEST_MAIN(TestHrPlanDeptsScreen)
#include "tst_hr_plan_depts_screen.moc"

/*
 * Exercises the position levels screen against a local test server whose answers are canned JSON.
 * A test first sets the answers for the list read and the level change, then calls open(), which
 * shows a screen and waits until its first read is over. The answers must therefore be in place
 * before open(). The sorted rows are taken through TestSeam, the drop-downs through levelBox(),
 * and what was sent is read back from the server's log of requests.
 */
#include "hr/hr_position_levels_screen.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// A nested struct of the screen, defined here, so it can reach the private m_positions and m_read.
// shownRows() applies the sort to the data and does not look at the widgets, so tests that care
// about the widgets check the drop-downs as well.
struct HrPositionLevelsScreen::TestSeam
{
    // The rows in the order they are shown.
    static QList<PositionLevel> shownRows(const HrPositionLevelsScreen &screen)
    {
        return positionLevelsSorted(screen.m_positions);
    }
    static bool isLoading(const HrPositionLevelsScreen &screen) { return screen.m_read.underWay(); }
};

namespace {

const auto kActor = u"office@quilmo.local"_s;
const auto kPath = u"/hr/positions/levels"_s;
const auto kSet = u"/hr/positions/levels/set"_s;

// Without a level the object has no "level" key at all, which order_data() uses as its missing
// level case.
QJsonObject row(const QString &position, const QJsonValue &level = QJsonValue::Undefined)
{
    QJsonObject o{{u"position"_s, position}};
    if (!level.isUndefined())
        o.insert(u"level"_s, level);
    return o;
}

// Joins each row as "title:level", such as "Маляр:4", so that one comparison covers both the order
// and the levels.
QStringList titles(const QList<PositionLevel> &rows)
{
    QStringList out;
    for (const PositionLevel &r : rows)
        out << r.position + u':' + QString::number(r.level);
    return out;
}

// The drop-down of the row of `position` (nullptr when none).
QComboBox *levelBox(const QWidget *screen, const QString &position)
{
    // A box is known by its "position" property and not by its place, so the search works whatever
    // the order of the rows. Tests search again after an answer instead of keeping the old
    // pointer.
    for (auto *box : screen->findChildren<QComboBox *>()) {
        if (box->property("position").toString() == position)
            return box;
    }
    return nullptr;
}

} // namespace

class TestHrPositionLevelsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, so request counts and lastRequest() speak
    // of the current one alone.
    void init() { env.server.clearRequests(); }
    void order_data();
    void order();
    void items();
    void changeReSorts();
    void failedChangeKeepsLevel();
    void outShownOnAReopenedScreen();
    void readOnly();
    void failedLoad();

private:
    // The caller owns the screen; the tests put it straight into a unique_ptr.
    HrPositionLevelsScreen *open(bool canEdit = true)
    {
        auto *screen = new HrPositionLevelsScreen(kActor, canEdit);
        screen->resize(900, 700);
        screen->show();
        // On failure QTRY_VERIFY leaves the function around it with a bare return, which a
        // function returning a pointer cannot have. The lambda takes that return, so the screen is
        // handed back even when the wait fails.
        [&] { QTRY_VERIFY(!HrPositionLevelsScreen::TestSeam::isLoading(*screen)); }();
        return screen;
    }

    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
};

void TestHrPositionLevelsScreen::order_data()
{
    QTest::addColumn<QJsonArray>("positions");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("level first, then title without case")
        << QJsonArray{row(u"маляр"_s, 1), row(u"Бухгалтер"_s, 2), row(u"Аппаратчик"_s, 1),
                      row(u"Директор"_s, 5)}
        << QStringList{u"Директор:5"_s, u"Бухгалтер:2"_s, u"Аппаратчик:1"_s, u"маляр:1"_s};
    // No level and the text "x" both come out as 0, so these two are ordered by title: Водитель
    // before Кладовщик, though sent the other way round.
    QTest::newRow("missing and unreadable levels are 0, last")
        << QJsonArray{row(u"Кладовщик"_s), row(u"Водитель"_s, u"x"_s), row(u"Сварщик"_s, 1)}
        << QStringList{u"Сварщик:1"_s, u"Водитель:0"_s, u"Кладовщик:0"_s};
    // 99 and -1 are kept as they came, not clamped: 99 goes above 5, and -1 ends last.
    QTest::newRow("a level outside the table sorts by its number")
        << QJsonArray{row(u"Б"_s, 5), row(u"А"_s, 99), row(u"В"_s, -1)}
        << QStringList{u"А:99"_s, u"Б:5"_s, u"В:-1"_s};
}

void TestHrPositionLevelsScreen::order()
{
    QFETCH(QJsonArray, positions);
    QFETCH(QStringList, shown);
    env.server.on("GET", kPath, okAnswer({{u"positions"_s, positions}}));
    std::unique_ptr<HrPositionLevelsScreen> screen(open());
    QCOMPARE(titles(HrPositionLevelsScreen::TestSeam::shownRows(*screen)), shown);
    QCOMPARE(env.server.lastRequest(kPath)->queryValue(u"actor"_s), kActor);
}

void TestHrPositionLevelsScreen::items()
{
    QCOMPARE(positionLevelItem(0), u"не задан"_s);
    QCOMPARE(positionLevelItem(2), u"2 — начальники участков и служб"_s);
    QCOMPARE(positionLevelItem(5), u"5 — генеральный директор"_s);
    QCOMPARE(positionLevelItem(99), u"99"_s);
    env.server.on("GET", kPath, okAnswer({{u"positions"_s, QJsonArray{row(u"Маляр"_s, 99)}}}));
    std::unique_ptr<HrPositionLevelsScreen> screen(open());
    QComboBox *box = levelBox(screen.get(), u"Маляр"_s);
    QVERIFY(box);
    // Levels 0 to 5 give six entries, and the unknown 99 gets one of its own, so the box can show
    // the level it was given.
    QCOMPARE(box->count(), 7);
    QCOMPARE(box->currentText(), u"99"_s);
}

void TestHrPositionLevelsScreen::changeReSorts()
{
    env.server.on("GET", kPath,
                  okAnswer({{u"positions"_s, QJsonArray{row(u"Бухгалтер"_s, 2), row(u"Маляр"_s, 0)}}}));
    // The answer is held under the name "set", which leaves time to look at the screen while the
    // change is still out.
    env.server.on(
        "POST", kSet,
        okAnswer({{u"positions"_s, QJsonArray{row(u"Бухгалтер"_s, 2), row(u"Маляр"_s, 4)}}}).held(u"set"_s));
    std::unique_ptr<HrPositionLevelsScreen> screen(open());
    QComboBox *box = levelBox(screen.get(), u"Маляр"_s);
    box->setCurrentIndex(4);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex(), so the test
    // emits it by hand.
    Q_EMIT box->activated(4);
    QVERIFY(screen->isBusy());
    // The change is to Маляр, yet the box of the other row is locked too while it is out.
    QTRY_VERIFY(!levelBox(screen.get(), u"Бухгалтер"_s)->isEnabled());
    QTRY_COMPARE(env.server.heldCount(u"set"_s), 1);
    env.server.release(u"set"_s);
    QTRY_VERIFY(!screen->isBusy());
    // Compared byte for byte, so the order of the keys and the compact form count as well.
    QCOMPARE(env.server.lastRequest(kSet)->body,
             QByteArray(R"({"actorEmail":"office@quilmo.local","position":"Маляр","level":4})"));
    // Маляр goes from 0 to 4 and so passes Бухгалтер, who stays at 2.
    QCOMPARE(titles(HrPositionLevelsScreen::TestSeam::shownRows(*screen)),
             (QStringList{u"Маляр:4"_s, u"Бухгалтер:2"_s}));
    QTRY_COMPARE(levelBox(screen.get(), u"Маляр"_s)->currentText(), u"4 — исполнительный директор"_s);
}

void TestHrPositionLevelsScreen::failedChangeKeepsLevel()
{
    env.server.on("GET", kPath, okAnswer({{u"positions"_s, QJsonArray{row(u"Маляр"_s, 1)}}}));
    env.server.on("POST", kSet, refusal(u"no_permission"_s));
    std::unique_ptr<HrPositionLevelsScreen> screen(open());
    QComboBox *box = levelBox(screen.get(), u"Маляр"_s);
    box->setCurrentIndex(3);
    Q_EMIT box->activated(3);
    QTRY_VERIFY(!screen->isBusy());
    QVERIFY(!screen->errorText().isEmpty());
    auto *error = screen->findChild<QLabel *>(u"error"_s);
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), screen->errorText());
    // The box was moved to 3 before the refusal, so seeing level 1 again means the refused choice
    // was put back.
    QTRY_COMPARE(levelBox(screen.get(), u"Маляр"_s)->currentText(), u"1 — рабочие и специалисты"_s);
}

// A level on its way is shown so by a screen opened meanwhile, which starts nothing until it is settled.
void TestHrPositionLevelsScreen::outShownOnAReopenedScreen()
{
    env.server.on("GET", kPath, okAnswer({{u"positions"_s, QJsonArray{row(u"Маляр"_s, 0)}}}));
    env.server.on("POST", kSet, okAnswer({{u"positions"_s, QJsonArray{row(u"Маляр"_s, 4)}}}).held(u"set"_s));
    std::unique_ptr<HrPositionLevelsScreen> screen(open());
    QComboBox *box = levelBox(screen.get(), u"Маляр"_s);
    box->setCurrentIndex(4);
    Q_EMIT box->activated(4);
    QTRY_COMPARE(env.server.heldCount(u"set"_s), 1);
    // The first screen is still alive and its change is unanswered, so the new one has to learn of
    // that change from somewhere other than its own actions.
    std::unique_ptr<HrPositionLevelsScreen> again(open());
    QVERIFY(again->isBusy());
    QTRY_VERIFY(!levelBox(again.get(), u"Маляр"_s)->isEnabled());
    env.server.release(u"set"_s);
    QTRY_VERIFY(!again->isBusy());
    QTRY_VERIFY(levelBox(again.get(), u"Маляр"_s)->isEnabled());
    // Opening the second screen and settling the change sent no second POST.
    QCOMPARE(env.server.requestsTo(kSet).size(), 1);
}

void TestHrPositionLevelsScreen::readOnly()
{
    env.server.on("GET", kPath, okAnswer({{u"positions"_s, QJsonArray{row(u"Маляр"_s, 1)}}}));
    std::unique_ptr<HrPositionLevelsScreen> screen(open(false));
    QVERIFY(!levelBox(screen.get(), u"Маляр"_s)->isEnabled());
    // Calls set() directly, past the disabled box: without the right to edit, the screen itself
    // must send nothing.
    await(screen->set(u"Маляр"_s, 3));
    QVERIFY(!env.server.lastRequest(kSet));
}

void TestHrPositionLevelsScreen::failedLoad()
{
    env.server.on("GET", kPath, Answer::raw("<html>", "text/html", 500));
    std::unique_ptr<HrPositionLevelsScreen> screen(open());
    QVERIFY(!screen->errorText().isEmpty());
    QVERIFY(screen->findChild<QLabel *>(u"error"_s)->isVisible());
    // A list that did not read is not an empty one.
    QVERIFY(!screen->findChild<QLabel *>(u"empty"_s)->isVisible());
    auto *retry = screen->findChild<QPushButton *>(u"retry"_s);
    QVERIFY(retry->isVisible());
    // Replaces the failing answer for the same path, so the read started by the retry button
    // succeeds.
    env.server.on("GET", kPath, okAnswer({{u"positions"_s, QJsonArray{row(u"Маляр"_s, 1)}}}));
    retry->click();
    QTRY_VERIFY(levelBox(screen.get(), u"Маляр"_s));
    QVERIFY(!screen->findChild<QLabel *>(u"error"_s)->isVisible());
    QVERIFY(!retry->isVisible());
}

QTEST_MAIN(TestHrPositionLevelsScreen)
#include "tst_hr_position_levels_screen.moc"

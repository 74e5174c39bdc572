/*
 * Drives the cost screen by real clicks in a window, with a local server behind it, and checks the
 * texts, colours, dialogs and requests that follow. Before each test init sets a list of one
 * project and makes a new window; the test then sets the details route, opens the screen and
 * unfolds a card. Answers arrive through the event loop, so the checks wait for a state and do not
 * expect it at once. A click inside a card may replace its details panel, which is why the tests
 * look the panel up again after it and drop the old pointer.
 */
#include "cash_fixture.h"
#include "core/net/api_json.h"
#include "core/net/reply_failure.h"
#include "core/ui/message_bars.h"
#include "core/ui/theme.h"
#include "cost_fixture.h"
#include "finance/cost_api.h"
#include "finance/cost_details.h"
#include "finance/cost_format.h"
#include "finance/cost_parts_view.h"
#include "finance/cost_project_card.h"
#include "finance/cost_screen.h"
#include "support/answers_taken.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace CostFixture;
using Answer = LocalServer::Answer;

// A struct nested in the delegate has the access of a member, so the test can ask for the button's
// place instead of repeating its geometry.
struct CostPartsDelegate::TestSeam
{
    // Where "Ввести кг" sits in a row's rectangle.
    static QRect massButtonRect(const QRect &row) { return CostPartsDelegate::massButtonRect(row); }
};

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kActor = u"finance@quilmo.local"_s;

// Looks for the cell first and for the label inside it, as the cells share the same label names. A
// missing cell or label gives an empty string, so a comparison fails with a readable message
// instead of a crash.
QString valueOf(QWidget *screen, const QString &cell, const QString &part = u"value"_s)
{
    auto *box = screen->findChild<QWidget *>(cell);
    auto *label = box ? box->findChild<QLabel *>(part) : nullptr;
    return label ? label->text() : QString();
}

// The cell and its label have to exist already, as nothing is checked for null here. The callers
// look at the text or at the cell first.
QColor colourOf(QWidget *screen, const QString &cell, const QString &part = u"value"_s)
{
    auto *label = screen->findChild<QWidget *>(cell)->findChild<QLabel *>(part);
    return label->palette().color(QPalette::WindowText);
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Null until the list has arrived and the card is built, so a waiting check can poll it.
QWidget *header(QWidget *screen, qint64 id)
{
    auto *card = screen->findChild<QWidget *>(u"project:"_s + QString::number(id));
    return card ? card->findChild<QWidget *>(u"header"_s) : nullptr;
}

// Null while the card is closed or has no details to show. The tests use this both to wait for an
// opening and to see that a card has closed.
CostDetailsPanel *detailsOf(QWidget *screen, qint64 id)
{
    auto *card = screen->findChild<QWidget *>(u"project:"_s + QString::number(id));
    return card ? card->findChild<CostDetailsPanel *>() : nullptr;
}

QStringList labelTexts(QWidget *root)
{
    // Takes the labels at any depth, hidden ones too, so finding a text here does not prove that
    // it is visible.
    QStringList texts;
    for (auto *label : root->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

class TestCostScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void formats_data();
    void formats();
    void emptyList();
    void failedLoads();
    void totalCells_data();
    void totalCells();
    void sectionsAndNodes();
    void massButtons_data();
    void massButtons();
    void shares_data();
    void shares();
    void refreshKeepsAnOpenCard();
    void olderDetailsAreDropped();
    void failedDetailsReadKeepsThem();
    void massSaving_data();
    void massSaving();

private:
    CostScreen *open(bool canEditMass = true);
    CostDetailsPanel *openDetails(CostScreen *screen, qint64 id);

    // Declared before the window, so the server is still there when the window is destroyed.
    TestEnv env; // the default time-out cap: a loaded machine must not turn a slow answer into a failure
    std::unique_ptr<Navigator> m_window;
};

void TestCostScreen::init()
{
    env.server.clearRequests();
    // The default list holds project 1 with a plan of 540 and no fact. A test that needs another
    // list replaces this route before it opens the screen.
    env.server.on("GET", u"/cost/projects"_s,
                  Answer::json(QJsonObject{{u"projects"_s, QJsonArray{project(1, 540, 0)}}}));
    m_window = CashFixture::window();
}

void TestCostScreen::cleanup()
{
    // Runs after a failed test as well, so the next one never shares a window with what was left
    // open.
    m_window.reset();
}

// Opening the screen already sends the first request for the list, which the request counts below
// include. Routes therefore have to be set before this call.
CostScreen *TestCostScreen::open(bool canEditMass)
{
    auto *screen = new CostScreen(kActor, canEditMass);
    m_window->push(screen);
    return screen;
}

CostDetailsPanel *TestCostScreen::openDetails(CostScreen *screen, qint64 id)
{
    QWidget *head = nullptr;
    // QTRY_VERIFY leaves the function with a plain return when it fails, which does not compile
    // where a pointer is returned. Inside a lambda it only ends the lambda, so the null has to be
    // tested afterwards.
    [&] { QTRY_VERIFY((head = header(screen, id))); }();
    if (!head)
        return nullptr;
    click(head);
    CostDetailsPanel *panel = nullptr;
    // After a time-out this returns null with the failure already recorded, and the caller has to
    // stop there itself.
    [&] { QTRY_VERIFY((panel = detailsOf(screen, id))); }();
    return panel;
}

void TestCostScreen::formats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("kg");
    QTest::addColumn<QString>("qty");
    QTest::newRow("whole") << 3.0 << u"3,000"_s << u"3"_s;
    QTest::newRow("half") << 12.5 << u"12,500"_s << u"12.5"_s;
    // Kilograms are rounded to three decimals with a comma, while a quantity is written with as
    // many digits as the double needs and with a point. The sum 0.1 + 0.2 shows both: 0,300 and
    // 0.30000000000000004.
    QTest::newRow("residue") << 0.1 + 0.2 << u"0,300"_s << u"0.30000000000000004"_s;
    // The expected kilograms are computed, since this number has 309 digits before the comma.
    QTest::newRow("huge") << 1e308 << QString::number(1e308, 'f', 3).replace(u'.', u',') << u"1e+308"_s;
    QTest::newRow("negative") << -2.0 << u"-2,000"_s << u"-2"_s;
}

void TestCostScreen::formats()
{
    QFETCH(double, value);
    QFETCH(QString, kg);
    QFETCH(QString, qty);
    QCOMPARE(CostFormat::_kg(value), kg);
    QCOMPARE(CostFormat::_qty(value), qty);
}

void TestCostScreen::emptyList()
{
    env.server.on("GET", u"/cost/projects"_s, Answer::json(QJsonObject{{u"projects"_s, QJsonArray{}}}));
    auto *screen = open();
    auto *empty = screen->findChild<QLabel *>(u"empty"_s);
    // The label exists from the start and becomes visible when the empty list is in, so this is
    // the wait for the load. isVisibleTo asks about the label within the screen, whatever the
    // state of the window.
    QTRY_VERIFY(empty->isVisibleTo(screen));
    QCOMPARE(empty->text(), u"Загруженных проектов пока нет."_s);
    QCOMPARE(valueOf(screen, u"projects"_s), u"0"_s);
    QCOMPARE(valueOf(screen, u"plan"_s), u"0,00 ₽"_s);
    QCOMPARE(valueOf(screen, u"fact"_s), u"0,00 ₽"_s);
    QCOMPARE(valueOf(screen, u"errors"_s), u"0"_s);
    // With no errors the count keeps the plain text colour; failedLoads checks the accent for a
    // count of 2.
    QCOMPARE(colourOf(screen, u"errors"_s), Theme::kText);
}

void TestCostScreen::failedLoads()
{
    // An object in place of the list is an answer that cannot be read. With nothing loaded before,
    // the reason takes the place of the list.
    env.server.on("GET", u"/cost/projects"_s, Answer::json(QJsonObject{{u"projects"_s, QJsonObject{}}}));
    auto *screen = open();
    auto *empty = screen->findChild<QLabel *>(u"empty"_s);
    QTRY_COMPARE(empty->text(), u"Не удалось загрузить список.\n"_s + QString::fromUtf8(Api::kUnreadable));
    QVERIFY(empty->isVisibleTo(screen));

    const QJsonArray two{project(1, 100.1, 0, 2), project(2, 200.2, 50)};
    env.server.on("GET", u"/cost/projects"_s, Answer::json(QJsonObject{{u"projects"_s, two}}));
    screen->findChild<QToolButton *>(u"refresh"_s)->click();
    // The second card can come only from the new list, so its header shows that the reload is done
    // and the totals may be read.
    QTRY_VERIFY(header(screen, 2));
    QCOMPARE(valueOf(screen, u"plan"_s), u"300,30 ₽"_s);
    QCOMPARE(valueOf(screen, u"errors"_s), u"2"_s);
    QCOMPARE(colourOf(screen, u"errors"_s), Theme::kAccent);
    auto *card = screen->findChild<CostProjectCard *>(u"project:1"_s);
    QCOMPARE(card->title(), u"2401  Каркас"_s);
    QCOMPARE(card->subtitle(), u"ООО Ромашка  ·  позиций в расчёте: 3"_s);
    QCOMPARE(card->sums().last().label, u"ФАКТ"_s);
    QCOMPARE(card->sums().last().amount, u"—"_s); // fact 0 shows a dash
    QVERIFY(card->sums().last().stub);

    // A reload that fails keeps what is shown.
    env.server.on("GET", u"/cost/projects"_s, Answer::json(QJsonObject{}, 500));
    screen->findChild<QToolButton *>(u"refresh"_s)->click();
    // The opening and two refreshes make three requests.
    QTRY_COMPARE(env.server.requestsTo(u"/cost/projects"_s).size(), 3);
    QTRY_VERIFY(screen->findChild<QWidget *>(u"projectList"_s)->isVisibleTo(screen));
    QVERIFY(header(screen, 1) && header(screen, 2));
    QVERIFY(!empty->isVisibleTo(screen));
}

void TestCostScreen::totalCells_data()
{
    QTest::addColumn<QJsonArray>("plans");
    QTest::addColumn<double>("fact");
    QTest::addColumn<QString>("verdict"); // empty: no third cell
    QTest::addColumn<QString>("amount");
    const QJsonArray rows{position(1, u"Рама"_s)};
    // The plans differ only in their totals, so the verdict follows from the totals and the fact.
    const auto planOf = [&](double total) { return plan(total, rows, {}, {node(u"Рама"_s, 1)}); };
    // A fact of 0 means that nothing has been spent yet, so no verdict is shown, not a saving of
    // the whole plan.
    QTest::newRow("fact 0") << QJsonArray{planOf(540)} << 0.0 << QString() << QString();
    QTest::newRow("equal") << QJsonArray{planOf(540)} << 540.0 << u"ЭКОНОМИЯ"_s << u"0,00 ₽"_s;
    // The plans are added up before the comparison: 300 + 240 is 540, and 600.5 is over it by
    // 60.50.
    QTest::newRow("over") << QJsonArray{planOf(300), planOf(240)} << 600.5 << u"ПЕРЕРАСХОД"_s
                          << u"60,50 ₽"_s;
    // As doubles, 0.1 + 0.2 is a little more than 0.3. The difference has to be taken in kopecks,
    // giving 0,00 and the same verdict as equal sums.
    QTest::newRow("float residue") << QJsonArray{planOf(0.1), planOf(0.2)} << 0.3 << u"ЭКОНОМИЯ"_s
                                   << u"0,00 ₽"_s;
    QTest::newRow("under") << QJsonArray{planOf(540)} << 40.0 << u"ЭКОНОМИЯ"_s << u"500,00 ₽"_s;
}

void TestCostScreen::totalCells()
{
    QFETCH(QJsonArray, plans);
    QFETCH(double, fact);
    QFETCH(QString, verdict);
    env.server.on("GET", u"/cost/project/1"_s, Answer::json(details(plans, fact)));
    auto *screen = open();
    auto *panel = openDetails(screen, 1);
    QVERIFY(panel);
    auto *cell = panel->findChild<QWidget *>(u"totalVerdict"_s);
    // The cell has to be absent, not just empty, when there is no verdict. The test then ends
    // early, as there is no amount to read.
    QCOMPARE(cell != nullptr, !verdict.isEmpty());
    if (!cell)
        return;
    QCOMPARE(valueOf(panel, u"totalVerdict"_s, u"label"_s), verdict);
    QFETCH(QString, amount);
    QCOMPARE(valueOf(panel, u"totalVerdict"_s, u"amount"_s), amount);
    QCOMPARE(colourOf(panel, u"totalVerdict"_s, u"amount"_s),
             verdict == u"ПЕРЕРАСХОД" ? Theme::kAccent : Theme::kText);
}

void TestCostScreen::sectionsAndNodes()
{
    // Two positions belong to the first node, the second of them with a mass entered by hand. The
    // third names a node that the plan's byNode does not list, so it must not turn up under the
    // first.
    const QJsonArray rows{position(1, u"Рама"_s), position(2, u"Рама"_s, {}, u"manual"_s),
                          position(3, u"Опоры"_s)};
    // The first plan has an error and a node but no positions. The positions decide: the section
    // shows only its notice, with neither the errors nor the node.
    const QJsonArray plans{
        plan(0, {}, {position(9, u"X"_s, u"no_price"_s)}, {node(u"X"_s, 1)}, u"fastener"_s),
        plan(810, rows, {}, {node(u"Рама"_s, 2), node(u"Пусто"_s, 0)})};
    env.server.on("GET", u"/cost/project/1"_s, Answer::json(details(plans, 0)));
    auto *screen = open();
    auto *panel = openDetails(screen, 1);
    QVERIFY(panel);
    auto *empty = panel->findChild<QWidget *>(u"section:fastener"_s);
    QVERIFY(labelTexts(empty).contains(u"В проекте нет деталей этого подраздела."_s));
    QVERIFY(!empty->findChild<QWidget *>(u"errorsBlock"_s));
    QVERIFY(!empty->findChild<QWidget *>(u"node:X"_s));

    // A node that no position names opens to "Позиций нет.".
    click(panel->findChild<QWidget *>(u"node:Пусто"_s)->findChild<QWidget *>(u"nodeRow"_s));
    // The panel is looked up on each try, because the click may have replaced the one it was sent
    // to.
    QTRY_VERIFY((panel = detailsOf(screen, 1)) && labelTexts(panel).contains(u"Позиций нет."_s));

    click(panel->findChild<QWidget *>(u"node:Рама"_s)->findChild<QWidget *>(u"nodeRow"_s));
    CostPartsView *parts = nullptr;
    QTRY_VERIFY((panel = detailsOf(screen, 1)) && (parts = panel->findChild<CostPartsView *>()));
    QCOMPARE(parts->model()->rowCount(), 2);
    const auto *model = qobject_cast<const CostPartsModel *>(parts->model());
    // The rows keep the order of the answer: row 1 of this node is the position with id 2.
    QCOMPARE(model->position(1).itemId, 2);
    QVERIFY(!model->hasSecondLine(0));
    QVERIFY(model->hasSecondLine(1)); // "сумма масс введена вручную"
    QVERIFY(labelTexts(panel).contains(u"Позиций нет."_s)); // both keys stay open
    // The total covers both sections: 0 + 810.
    QCOMPARE(valueOf(panel, u"totalPlan"_s, u"amount"_s), u"810,00 ₽"_s);
}

void TestCostScreen::massButtons_data()
{
    QTest::addColumn<bool>("canEdit");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("offered");
    // The button needs both the right to edit and the error bad_sum, as a mass typed by hand would
    // not cure a missing price.
    QTest::newRow("bad_sum with the flag") << true << u"bad_sum"_s << true;
    QTest::newRow("bad_sum without the flag") << false << u"bad_sum"_s << false;
    QTest::newRow("no_price with the flag") << true << u"no_price"_s << false;
}

void TestCostScreen::massButtons()
{
    QFETCH(bool, canEdit);
    QFETCH(QString, error);
    QFETCH(bool, offered);
    // The same position is put among the rows and among the errors, since the button is offered in
    // two places: the errors block and the list of parts.
    const QJsonObject wrong = position(7, u"Рама"_s, error);
    const QJsonArray plans{plan(0, {wrong}, {wrong}, {node(u"Рама"_s, 1)})};
    env.server.on("GET", u"/cost/project/1"_s, Answer::json(details(plans, 0)));
    auto *screen = open(canEdit);
    auto *panel = openDetails(screen, 1);
    QVERIFY(panel);
    QCOMPARE(panel->findChildren<QPushButton *>(u"massButton"_s).size(), offered ? 1 : 0);

    click(panel->findChild<QWidget *>(u"node:Рама"_s)->findChild<QWidget *>(u"nodeRow"_s));
    CostPartsView *parts = nullptr;
    QTRY_VERIFY((panel = detailsOf(screen, 1)) && (parts = panel->findChild<CostPartsView *>()));
    const QRect row = parts->visualRect(parts->model()->index(0, 0));
    // In the list of parts the button is no widget that could be found by name, so the click goes
    // to the place in the row where it would be. The cases without a button click there too and
    // must open nothing.
    QTest::mouseClick(parts->viewport(), Qt::LeftButton, {},
                      CostPartsDelegate::TestSeam::massButtonRect(row).center());
    if (offered) {
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()));
        QCOMPARE(dialog->objectName(), u"massDialog"_s);
        // The dialog is closed before the test ends, so it cannot be taken for the dialog of a
        // later case.
        pressDialogButton(dialog, u"Отмена"_s);
        QTRY_VERIFY(!shownDialog());
    } else {
        // Lets events already queued run first, so a dialog about to open would be seen by the
        // check below.
        QCoreApplication::processEvents();
        QVERIFY(!shownDialog());
    }
}

void TestCostScreen::shares_data()
{
    QTest::addColumn<QJsonArray>("tasks");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("shareTexts");
    // Shares of 0, 100 and 150 all count as a whole task, so there is neither a note nor a column
    // of shares.
    QTest::newRow("none or whole") << QJsonArray{task(5, 0), task(6, 100), task(0, 150)} << false
                                   << QString();
    // One true part is enough to show the shares for the whole table: the other task then reads
    // "вся" instead of 100%.
    QTest::newRow("a half") << QJsonArray{task(5, 50, true), task(0, 100)} << true << u"50%|вся"_s;
}

void TestCostScreen::shares()
{
    QFETCH(QJsonArray, tasks);
    QFETCH(bool, shared);
    QFETCH(QString, shareTexts);
    const QJsonArray plans{plan(540, {position(1, u"Рама"_s)}, {}, {node(u"Рама"_s, 1)})};
    env.server.on("GET", u"/cost/project/1"_s, Answer::json(details(plans, 1000, tasks)));
    auto *screen = open();
    auto *panel = openDetails(screen, 1);
    QVERIFY(panel);
    // The tasks behind the fact are folded away until the toggle is clicked.
    QVERIFY(!panel->findChild<QWidget *>(u"factTasks"_s));
    click(panel->findChild<QWidget *>(u"factToggle"_s));
    QWidget *table = nullptr;
    QTRY_VERIFY((panel = detailsOf(screen, 1)) && (table = panel->findChild<QWidget *>(u"factTasks"_s)));
    QCOMPARE(table->findChild<QLabel *>(u"shareNote"_s) != nullptr, shared);
    QStringList shown;
    for (auto *label : table->findChildren<QLabel *>(u"share"_s))
        shown << label->text();
    QCOMPARE(shown.join(u'|'), shareTexts);
    const QStringList texts = labelTexts(table);
    QVERIFY(texts.contains(u"—"_s)); // the task without a number
    // The only task marked as partly paid is in the shared case, so one flag serves for both
    // expectations.
    QCOMPARE(
        texts.contains(
            u"оплачено частично: 1 000,00 ₽ из 2 000,00 ₽ — в факт вошла только уплаченная часть"_s),
        shared);
}

void TestCostScreen::refreshKeepsAnOpenCard()
{
    const QJsonArray plans{plan(540, {position(1, u"Рама"_s)}, {}, {node(u"Рама"_s, 1)})};
    env.server.on("GET", u"/cost/project/1"_s, Answer::json(details(plans, 0)));
    auto *screen = open();
    QVERIFY(openDetails(screen, 1));
    screen->findChild<QToolButton *>(u"refresh"_s)->click();
    QTRY_COMPARE(env.server.requestsTo(u"/cost/projects"_s).size(), 2);
    QTRY_VERIFY(detailsOf(screen, 1) && detailsOf(screen, 1)->isVisibleTo(screen));
    // Refreshing reads the list again but not the details of the open card, so its request count
    // stays at one.
    QCOMPARE(env.server.requestsTo(u"/cost/project/1"_s).size(), 1);
}

void TestCostScreen::olderDetailsAreDropped()
{
    // The handler shares the counter and keeps it alive, as the route may outlast this function.
    auto calls = std::make_shared<int>(0);
    env.server.on("GET", u"/cost/project/1"_s, [calls](const LocalServer::Request &) {
        const int call = ++*calls;
        // Only the second call carries 222, so the figure on the screen tells which answer was
        // used.
        const double total = call == 2 ? 222 : 111;
        const QJsonArray plans{plan(total, {position(1, u"Рама"_s)}, {}, {node(u"Рама"_s, 1)})};
        // The first opening answers late, after the second.
        const Answer answer = Answer::json(details(plans, 0));
        return call == 1 ? answer.held(u"first"_s) : answer;
    });
    auto *screen = open();
    QTRY_VERIFY(header(screen, 1));
    click(header(screen, 1));
    QTRY_VERIFY(screen->findChild<QWidget *>(u"detailsLoading"_s));
    // Closes the card while its first request is still held back. The next click opens it again
    // and sends the second request.
    click(header(screen, 1));
    QTRY_VERIFY(!screen->findChild<QWidget *>(u"detailsLoading"_s));
    click(header(screen, 1));
    CostDetailsPanel *panel = nullptr;
    QTRY_VERIFY((panel = detailsOf(screen, 1)));
    QCOMPARE(valueOf(panel, u"totalPlan"_s, u"amount"_s), u"222,00 ₽"_s);
    // Once the first answer is in, the newer details still stand.
    AnswersTaken late(u"/cost/project/1"_s);
    QCOMPARE(env.server.release(u"first"_s), 1);
    QTRY_VERIFY2(late.count() == 1, "the first opening's answer never came back");
    // One more full round trip gives the screen time to act on the late answer. Had it been used,
    // the total would read 111,00 ₽. This call is the third that the handler counts.
    await(ApiClient::costProjectDetails(1));
    QCOMPARE(*calls, 3);
    QCOMPARE(valueOf(detailsOf(screen, 1), u"totalPlan"_s, u"amount"_s), u"222,00 ₽"_s);
}

// A card opened again reads its details again: a failure of that read keeps the details read before and says
// so; a card that never read says only the failure.
void TestCostScreen::failedDetailsReadKeepsThem()
{
    const QJsonArray plans{plan(540, {position(1, u"Рама"_s)}, {}, {node(u"Рама"_s, 1)})};
    env.server.on("GET", u"/cost/project/1"_s, Answer::json(details(plans, 0)));
    // Replaces the list from init, as the test needs a second project whose details fail from the
    // start.
    env.server.on(
        "GET", u"/cost/projects"_s,
        Answer::json(QJsonObject{{u"projects"_s, QJsonArray{project(1, 540, 0), project(2, 100, 0)}}}));
    env.server.on("GET", u"/cost/project/2"_s, Answer::json(QJsonObject{}, 500));
    auto *screen = open();
    QVERIFY(openDetails(screen, 1));
    click(header(screen, 1));
    QTRY_VERIFY(!detailsOf(screen, 1));
    // The route is changed while the card is closed, so the next opening is the read that fails.
    env.server.on("GET", u"/cost/project/1"_s, Answer::json(QJsonObject{}, 500));
    click(header(screen, 1));
    QTRY_VERIFY(MessageBars::of(screen).current());
    QCOMPARE(MessageBars::of(screen).current()->message(), u"Не удалось обновить: сервер ответил ошибкой."_s);
    QVERIFY(detailsOf(screen, 1));
    QCOMPARE(valueOf(detailsOf(screen, 1), u"totalPlan"_s, u"amount"_s), u"540,00 ₽"_s);

    QVERIFY(header(screen, 2));
    // This card has no earlier details to fall back on, so the failure is shown in the card and no
    // panel is made.
    click(header(screen, 2));
    QTRY_VERIFY(screen->findChild<QLabel *>(u"detailsFailed"_s));
    QVERIFY(!detailsOf(screen, 2));
}

void TestCostScreen::massSaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<bool>("saved");
    // The answer would accept the mass, so it is the screen that stops a zero or an unreadable
    // text before anything is sent.
    QTest::newRow("zero") << u"0"_s << Answer::json(QJsonObject{{u"ok"_s, true}}) << false << false;
    QTest::newRow("unreadable") << u"abc"_s << Answer::json(QJsonObject{{u"ok"_s, true}}) << false << false;
    QTest::newRow("refused") << u"5"_s << Answer::json(QJsonObject{{u"ok"_s, false}}) << true << false;
    // The status does not matter as long as the body says ok, the same rule that massPost checks
    // for the client.
    QTest::newRow("ok with status 500")
        << u"12,5"_s << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << true << true;
}

void TestCostScreen::massSaving()
{
    QFETCH(QString, typed);
    QFETCH(Answer, answer);
    QFETCH(bool, posted);
    QFETCH(bool, saved);
    // Both handlers share this flag. A POST sets it from the ok of its own answer, and from then
    // on the details come without the error, as they would once the mass is stored.
    auto fixed = std::make_shared<bool>(false);
    env.server.on("GET", u"/cost/project/1"_s, [fixed](const LocalServer::Request &) {
        const QJsonObject row = position(7, u"Рама"_s, *fixed ? QString() : u"bad_sum"_s);
        const QJsonArray errors = *fixed ? QJsonArray{} : QJsonArray{row};
        return Answer::json(details({plan(0, {row}, errors, {node(u"Рама"_s, 1)})}, 0));
    });
    env.server.on("POST", u"/cost/item/7/mass"_s, [fixed, answer](const LocalServer::Request &) {
        *fixed = Api::asFlag(QJsonDocument::fromJson(answer.body).object().value(u"ok"));
        return answer;
    });
    auto *screen = open();
    auto *panel = openDetails(screen, 1);
    QVERIFY(panel);
    panel->findChild<QPushButton *>(u"massButton"_s)->click();
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog()));
    QTest::keyClicks(dialog->findChild<QLineEdit *>(u"kg"_s), typed);
    pressDialogButton(dialog, u"Сохранить"_s);
    if (!posted) {
        // The dialog closes even though the value is refused. Pending events are run before the
        // count, so a request on its way would be noticed.
        QTRY_VERIFY(!shownDialog());
        QCoreApplication::processEvents();
        QVERIFY(env.server.requestsTo(u"/cost/item/7/mass"_s).isEmpty());
        return;
    }
    QTRY_COMPARE(env.server.requestsTo(u"/cost/item/7/mass"_s).size(), 1);
    const auto body = env.server.lastRequest(u"/cost/item/7/mass"_s)->body;
    // The typed 12,5 has to go out as the JSON number 12.5, with a point and without quotes.
    QCOMPARE(body, QByteArray(R"({"kg":)") + (typed == u"5" ? "5" : "12.5") +
                       R"(,"actorEmail":"finance@quilmo.local"})");
    if (!saved) {
        QTRY_COMPARE(CashFixture::toast(screen), u"Не удалось сохранить."_s);
        QCOMPARE(MessageBars::of(screen).durationMs(), 4000);
        // A refused save changes nothing on the server, so the list is not read again and the
        // opening remains the only request.
        QCOMPARE(env.server.requestsTo(u"/cost/projects"_s).size(), 1);
        return;
    }
    QTRY_COMPARE(env.server.requestsTo(u"/cost/projects"_s).size(), 2);
    // The errors block can go only if the details were read again after the save, as the flag
    // changes nothing but the server's answer.
    QTRY_VERIFY((panel = detailsOf(screen, 1)) && !panel->findChild<QWidget *>(u"errorsBlock"_s));
}

// Unlike the tests of the client, these show widgets and need a full application.
QTEST_MAIN(TestCostScreen)
#include "tst_cost_screen.moc"

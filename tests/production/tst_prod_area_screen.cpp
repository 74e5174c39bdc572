/*
 * Runs the production area screens for cutting, welding and machining against a local server with
 * canned answers, then checks what they show, what they send and what lands on disk. A test sets
 * up its answers first, because a screen starts its first load when it is built; it then waits for
 * that load, acts through public calls, clicks or the seams, and compares. One server and one
 * counter of finished replies serve the whole run, so tests compare counts with a value taken just
 * before the action. Replies are held or refused where the order of events or a failure is the
 * point.
 */
#include "core/net/api_base.h"
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/painted_rows_seam.h"
#include "core/ui/success_dialog.h"
#include "production/prod_area_screen.h"
#include "production/prod_part_table.h"
#include "production/prod_supply_request_dialog.h"
#include "production/prod_task_card.h"
#include "production/prod_widgets.h"
#include "support/date_picker_driver.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Being nested in the screen, this type may reach its private members. It forwards calls and adds
// no logic, so a test drives the same code a button would.
struct ProdAreaScreen::TestSeam
{
    // A plain function that hands back the screen's own task, not a coroutine itself. No wrapper
    // frame is left holding a reference to the screen, which matters when a test drops the screen
    // while a task runs.
    static QCoro::Task<> moveSelected(ProdAreaScreen &screen, QString stageKey)
    {
        return screen.moveSelected(std::move(stageKey));
    }
    static QCoro::Task<> downloadPack(ProdAreaScreen &screen, QString title, QList<qint64> itemIds,
                                      qint64 projectId, QString ext = u"dxf"_s)
    {
        return screen.downloadPack(std::move(title), std::move(itemIds), projectId, std::move(ext));
    }
    // The waits poll this; it turns false when the read ends, whether the load worked or failed.
    static bool isLoading(const ProdAreaScreen &screen) { return screen.m_read.underWay(); }
};
using AreaSeam = ProdAreaScreen::TestSeam;

// Same access for the table. The answers tell which cells the table offers and whether its
// pickable rows are all picked.
struct ProdPartTable::TestSeam
{
    static bool hasPick(const ProdPartTable &table) { return table.hasPick(); }
    static bool hasDone(const ProdPartTable &table) { return table.hasDone(); }
    static bool allPicked(const ProdPartTable &table) { return table.allPicked(); }
};
using PartSeam = ProdPartTable::TestSeam;

namespace {

const auto kActor = u"master@quilmo.local"_s;

// The id names the block in collapsed() and in request paths, while quilmoNum is the number people
// see, as in "№ 5". The projectId ties parts to the block. The area is fixed to "cut", so the
// machining tests build their tasks by hand.
QJsonObject taskJson(qint64 id, qint64 num, qint64 projectId, const QString &stage)
{
    return {{u"id"_s, id},
            {u"quilmoNum"_s, num},
            {u"projectId"_s, projectId},
            {u"area"_s, u"cut"_s},
            {u"subarea"_s, u"main"_s},
            {u"stage"_s, stage},
            {u"projectName"_s, u"Пресс"_s},
            {u"projectNum"_s, u"451"_s},
            {u"chatCount"_s, 3}};
}

// Only stages can be overridden through extra among the fields set here; id, projectId, name and
// dxfId are written last and win. A test that needs a broken id has to insert it into the returned
// object.
QJsonObject itemJson(qint64 id, qint64 projectId, QJsonObject extra = {})
{
    extra.insert(u"id"_s, id);
    extra.insert(u"projectId"_s, projectId);
    if (!extra.contains(u"stages"_s))
        extra.insert(u"stages"_s, u"ЛАЗЕР;ГИБКА"_s);
    extra.insert(u"name"_s, u"Деталь %1"_s.arg(id));
    extra.insert(u"dxfId"_s, 100 + id);
    return extra;
}

// Tasks, parts and project files all come in the same {"items": [...]} envelope, so one helper
// serves the three listings.
Answer items(const QJsonArray &list)
{
    return Answer::json(QJsonObject{{u"items"_s, list}});
}

// Gives an empty string when no bar is up, so it can be polled until a message appears.
QString lastMessage(QWidget *screen)
{
    MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

} // namespace

class TestProdAreaScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void firstLoadCollapsesTwoOrMore();
    void realtimeBurstLoadsOnce();
    void olderAnswerDropped();
    void failedReloadKeepsBlocks_data();
    void failedReloadKeepsBlocks();
    void failedFirstLoadSaysSo_data();
    void failedFirstLoadSaysSo();
    void stateSurvivesReload();
    void emptyStates();
    void moveWholeTaskAndPickedItems();
    void moveSelectedOnlySupply();
    void supplyRequestFromSelection();
    void markDoneFailureShown();
    void unreadIdsAndRepeatsOfferNothing();
    void downloadPack();
    void downloadPackFolderFails();
    void downloadPackTitleOfDotsStaysInside();
    void closingMidDownload();
    void cardHeader();
    void selectAllLeavesSupplyAlone();
    void farCardsFillInAsTheyScroll();

private:
    void serve(const QJsonArray &tasks, const QJsonArray &list);
    std::unique_ptr<ProdAreaScreen> loadedCutting();

    TestEnv env;
    // Replies finished on the shared network manager since the run began. It is not reset between
    // tests, so only differences mean something.
    int finished = 0;
};

void TestProdAreaScreen::initTestCase()
{
    // Listening on the manager also counts replies whose screen is gone or whose result was
    // dropped; the ordering tests depend on that.
    connect(&Api::network(), &QNetworkAccessManager::finished, this, [this] { ++finished; });
}

void TestProdAreaScreen::init()
{
    // Drops the recorded requests so lastRequest and the request counts start fresh for each test.
    // The reply counter is left running.
    env.server.clearRequests();
}

// Replaces the answers to the two reads a load makes. A screen already built sees them on its next
// load.
void TestProdAreaScreen::serve(const QJsonArray &tasks, const QJsonArray &list)
{
    env.server.on("GET", u"/prod/tasks"_s, items(tasks));
    env.server.on("GET", u"/prod/area"_s, items(list));
}

std::unique_ptr<ProdAreaScreen> TestProdAreaScreen::loadedCutting()
{
    auto screen = std::unique_ptr<ProdAreaScreen>(ProdAreaScreen::cutting(kActor, true));
    screen->resize(1300, 800);
    // The QTRY_ macros leave with a bare return, which a function returning a value can't use,
    // hence the explicit wait. A timeout only warns, and the caller's own checks then fail with a
    // clearer picture.
    if (!QTest::qWaitFor([&screen] { return !AreaSeam::isLoading(*screen); }, TestTime::ceilingMs()))
        qWarning("the area screen did not load");
    return screen;
}

// One block stays open after the first load; two or more start folded.
void TestProdAreaScreen::firstLoadCollapsesTwoOrMore()
{
    serve({taskJson(10, 5, 7, u"start"_s)}, {itemJson(1, 7)});
    auto one = loadedCutting();
    QCOMPARE(one->cards().size(), 1);
    QVERIFY(one->collapsed().isEmpty());
    QCOMPARE(one->cards()[0]->tables().size(), 1);
    // Cutting asks for tasks by a comma-separated list of stages and sends no nodes value, unlike
    // welding, which sends nodes=1.
    QCOMPARE(env.server.lastRequest(u"/prod/tasks"_s)->queryValue(u"stages"_s),
             u"ЛАЗЕР,ПЛАЗМА,ГДРБРЗВ,ГИБКА"_s);
    QVERIFY(env.server.lastRequest(u"/prod/tasks"_s)->queryValue(u"nodes"_s).isEmpty());

    // A second screen is needed because the folding belongs to a screen's first load.
    serve({taskJson(10, 5, 7, u"start"_s), taskJson(11, 6, 8, u"start"_s)}, {itemJson(1, 7), itemJson(2, 8)});
    auto two = loadedCutting();
    // These are block ids, not part ids 1 and 2.
    QCOMPARE(two->collapsed(), (QSet<qint64>{10, 11}));
    // A folded card builds no part table, so an empty list stands for "folded" here.
    QVERIFY(two->cards()[0]->tables().isEmpty());
    // A later load collapses nothing new.
    serve({taskJson(10, 5, 7, u"start"_s), taskJson(11, 6, 8, u"start"_s), taskJson(12, 9, 9, u"start"_s)},
          {itemJson(1, 7), itemJson(2, 8), itemJson(3, 9)});
    // Opening the two old cards first leaves the set empty, so a fold of old blocks or of the new
    // block 12 would show up after the load.
    two->expandAll();
    await(two->load());
    QVERIFY(two->collapsed().isEmpty());
    // A search opens every card; clearing it brings the folds back.
    two->collapseAll();
    // Lower case on purpose: the names begin with "Деталь", so the match must ignore case.
    two->setQuery(u"деталь"_s);
    QCOMPARE(two->cards()[0]->tables().size(), 1);
    two->setQuery(QString());
    QVERIFY(two->cards()[0]->tables().isEmpty());
}

// Three revision bumps in a row must be merged into one load, that is one request for parts and
// one for tasks.
void TestProdAreaScreen::realtimeBurstLoadsOnce()
{
    serve({taskJson(10, 5, 7, u"start"_s)}, {itemJson(1, 7)});
    auto screen = loadedCutting();
    const auto before = env.server.requestsTo(u"/prod/area"_s).size();
    Realtime::prodRev.bump();
    Realtime::prodRev.bump();
    Realtime::prodRev.bump();
    QTRY_COMPARE(env.server.requestsTo(u"/prod/area"_s).size(), before + 1);
    QTRY_VERIFY(!AreaSeam::isLoading(*screen));
    QTRY_COMPARE(env.server.requestsTo(u"/prod/tasks"_s).size(), before + 1);
    // Checked again once the load has ended, since the first comparison passes the moment one
    // request arrives and would miss a second load behind it.
    QCOMPARE(env.server.requestsTo(u"/prod/area"_s).size(), before + 1);
    // Gone screens reload nothing.
    screen.reset();
    Realtime::prodRev.bump();
    // The ping is a round trip with a known end that lets the event loop run. Exactly one more
    // finished reply means that the bump brought no reply of its own.
    const int seen = finished;
    env.server.on("GET", u"/prod/ping"_s, okAnswer());
    await(Api::get(u"/prod/ping"_s, 5s));
    QTRY_COMPARE(finished, seen + 1);
    QCOMPARE(env.server.requestsTo(u"/prod/area"_s).size(), before + 1);
}

// Two loads overlap and the first one's answer arrives last. The screen must keep what the newer
// load brought.
void TestProdAreaScreen::olderAnswerDropped()
{
    serve({taskJson(10, 5, 7, u"start"_s), taskJson(11, 6, 8, u"start"_s)}, {itemJson(1, 7), itemJson(2, 8)});
    auto screen = loadedCutting();
    int calls = 0;
    env.server.on("GET", u"/prod/area"_s, [&calls](const LocalServer::Request &) {
        ++calls;
        // The first reload's answer comes late and holds the old picture.
        return calls == 1 ? items({itemJson(1, 7), itemJson(2, 8)}).held(u"older"_s)
                          : items({itemJson(2, 8)});
    });
    const int seen = finished;
    screen->load();
    // Neither task is awaited, so the second load starts while the first still waits for its
    // parts.
    screen->load();
    // The newer load's area answer and task list, then the late area answer: three replies.
    QTRY_COMPARE(finished, seen + 2);
    // A result of 1 proves that the first load's answer was really waiting until now, so it does
    // arrive after the newer one.
    QCOMPARE(env.server.release(u"older"_s), 1);
    QTRY_COMPARE(finished, seen + 3);
    // Had the late answer been applied, part 1 would have brought block 10 back and there would be
    // two cards.
    QCOMPARE(screen->cards().size(), 1);
    QCOMPARE(screen->cards()[0]->block().task.id, 11);
}

void TestProdAreaScreen::failedReloadKeepsBlocks_data()
{
    QTest::addColumn<bool>("connected"); // the server answers, with an error page
    QTest::addColumn<QString>("message");
    QTest::newRow("error page") << true << u"Не удалось обновить: ответ сервера не удалось прочитать."_s;
    QTest::newRow("no connection") << false << u"Не удалось обновить: нет связи с сервером."_s;
}

// Once blocks are on screen, a failed reload keeps them and reports the reason in the message bar,
// instead of replacing them with a hint.
void TestProdAreaScreen::failedReloadKeepsBlocks()
{
    QFETCH(bool, connected);
    QFETCH(QString, message);
    serve({taskJson(10, 5, 7, u"start"_s)}, {itemJson(1, 7)});
    auto screen = loadedCutting();
    screen->scroll()->verticalScrollBar()->setValue(0);
    env.server.on("GET", u"/prod/area"_s, Answer::raw("<html>502</html>", "text/html", 502));
    // Built only for the row without a connection, and kept in the optional so that the failure
    // lasts to the end of the test.
    std::optional<FailingServer> down;
    if (!connected)
        down.emplace(env.server, "GET", u"/prod/area"_s, Failure::Refused);
    await(screen->load());
    QCOMPARE(screen->cards().size(), 1);
    QCOMPARE(lastMessage(screen.get()), message);
}

void TestProdAreaScreen::failedFirstLoadSaysSo_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("title");
    QTest::newRow("an answer that does not read") << true << u"Ответ сервера не удалось прочитать"_s;
    QTest::newRow("no answer") << false << u"Нет связи с сервером"_s;
}

// With nothing loaded yet there is nothing to keep, so the failure takes the place of the cards as
// a hint telling the user to press refresh.
void TestProdAreaScreen::failedFirstLoadSaysSo()
{
    QFETCH(bool, connected);
    QFETCH(QString, title);
    // Valid JSON of the wrong shape: items is an object where a list is expected. It must count as
    // unreadable, not as an empty area.
    env.server.on("GET", u"/prod/area"_s, Answer::json(QJsonObject{{u"items"_s, QJsonObject{}}}));
    env.server.on("GET", u"/prod/tasks"_s, items({taskJson(10, 5, 7, u"start"_s)}));
    std::optional<FailingServer> down;
    if (!connected)
        down.emplace(env.server, "GET", u"/prod/area"_s, Failure::Refused);
    // The failure has to be in place before this line, because building the screen starts the
    // load.
    auto screen = loadedCutting();
    const auto hints = screen->findChildren<ProdEmptyHint *>();
    QCOMPARE(hints.size(), 1);
    QCOMPARE(hints[0]->title(), title);
    QCOMPARE(hints[0]->text(), u"Данные не загрузились. Нажмите «Обновить», чтобы попробовать снова."_s);
}

void TestProdAreaScreen::stateSurvivesReload()
{
    serve({taskJson(10, 5, 7, u"tech"_s), taskJson(11, 6, 8, u"tech"_s)}, {itemJson(1, 7), itemJson(2, 8)});
    auto screen = loadedCutting();
    // Tab 1 shows the "tech" stage, which is why both tasks were given it.
    screen->setTab(1);
    screen->setQuery(u"Деталь 2"_s);
    // A pick goes by the part's id, so an item parsed anew from the same JSON will do.
    screen->pick(ProdItem::fromJson(itemJson(2, 8)), true);
    await(screen->load());
    QCOMPARE(screen->tab(), 1);
    // The search still applies: "Деталь 2" matches only the part of block 11.
    QCOMPARE(screen->cards().size(), 1);
    QCOMPARE(screen->selected(), QSet<qint64>{2});
    // Both folds are remembered although the search shows its matches opened.
    QCOMPARE(screen->collapsed(), (QSet<qint64>{10, 11}));
    // The screen itself was never shown, so isVisible() would be false. isVisibleTo asks whether
    // the bar would appear together with the screen.
    QVERIFY(screen->findChild<QWidget *>(u"selectionBar"_s)->isVisibleTo(screen.get()));
}

// Three kinds of empty get three titles: a stage without blocks, a search without matches and an
// area without tasks.
void TestProdAreaScreen::emptyStates()
{
    serve({taskJson(10, 5, 7, u"start"_s)}, {itemJson(1, 7)});
    auto screen = loadedCutting();
    screen->setTab(2);
    QCOMPARE(screen->findChildren<ProdEmptyHint *>().value(0)->title(), u"На этапе «В работе» пусто"_s);
    // Tab 2 is still chosen and still empty; with a search typed in, the search title takes
    // precedence.
    screen->setQuery(u"нет такого"_s);
    QCOMPARE(screen->findChildren<ProdEmptyHint *>().value(0)->title(), u"Ничего не найдено"_s);
    // The parts answer still holds one part, but without a task to belong to it makes no card.
    env.server.on("GET", u"/prod/tasks"_s, items({}));
    std::unique_ptr<ProdAreaScreen> weld(ProdAreaScreen::welding(kActor, false));
    QTRY_VERIFY(!AreaSeam::isLoading(*weld));
    QCOMPARE(weld->findChildren<ProdEmptyHint *>().value(0)->title(), u"На участке пусто"_s);
    QCOMPARE(env.server.lastRequest(u"/prod/area"_s)->queryValue(u"nodes"_s), u"1"_s);
}

// The same move call has two routes: the whole task when nothing is picked, or just the picked
// parts.
void TestProdAreaScreen::moveWholeTaskAndPickedItems()
{
    serve({taskJson(10, 5, 7, u"tech"_s)}, {itemJson(1, 7), itemJson(2, 7)});
    env.server.on("POST", u"/prod/task/10/stage"_s, okAnswer());
    env.server.on("POST", u"/prod/items/stage"_s, okAnswer());
    auto screen = loadedCutting();
    screen->setTab(1);
    await(screen->move(screen->blocks()[0], +1));
    // Compared byte for byte, so the order of the fields counts too. One step on from "tech" is
    // "cutbend".
    QCOMPARE(env.server.lastRequest(u"/prod/task/10/stage"_s)->body,
             QByteArray(R"({"stage":"cutbend","actorEmail":"master@quilmo.local"})"));
    QCOMPARE(lastMessage(screen.get()), u"Задача № 5 → «В работе»"_s);

    screen->pick(ProdItem::fromJson(itemJson(2, 7)), true);
    // The server still reports the block as "tech" after the first move, so it stays on this tab
    // and one step back gives "start".
    await(screen->move(screen->blocks()[0], -1));
    QCOMPARE(env.server.lastRequest(u"/prod/items/stage"_s)->body,
             QByteArray(R"({"itemIds":[2],"stage":"start","actorEmail":"master@quilmo.local"})"));
    // The picks must be gone, or the next move would again go to the parts route instead of the
    // task route.
    QVERIFY(screen->selected().isEmpty());

    // The pending value of the refusal, 2, becomes the number of positions in the message.
    env.server.on("POST", u"/prod/task/10/stage"_s, refusal(u"supply_pending"_s, {{u"pending"_s, 2}}));
    await(screen->move(screen->blocks()[0], +1));
    QCOMPARE(
        lastMessage(screen.get()),
        u"Нельзя перевести в «Готовность»: 2 позиций блока ещё в снабжении. Этап откроется, когда поставка "
        u"будет закрыта на 100%."_s);
}

// A part in supply can be picked, but it is left out when the parts are moved. With nothing else
// picked, the user gets a message and no request is sent.
void TestProdAreaScreen::moveSelectedOnlySupply()
{
    serve({taskJson(10, 5, 7, u"cutbend"_s)}, {itemJson(1, 7, {{u"supplyState"_s, u"sent"_s}})});
    auto screen = loadedCutting();
    screen->pick(ProdItem::fromJson(itemJson(1, 7)), true);
    await(AreaSeam::moveSelected(*screen, u"done"_s));
    QCOMPARE(lastMessage(screen.get()), u"Нечего переносить: выделенные позиции в снабжении."_s);
    QVERIFY(env.server.requestsTo(u"/prod/items/stage"_s).isEmpty());
}

// Follows a supply request from the selection through the dialog to the link request and the
// reload. Part 1 is in supply and stays picked throughout, to show that it is left out at every
// step.
void TestProdAreaScreen::supplyRequestFromSelection()
{
    serve({taskJson(10, 5, 7, u"start"_s)},
          {itemJson(1, 7, {{u"supplyState"_s, u"sent"_s}}),
           itemJson(2, 7, {{u"qty"_s, 3}, {u"unit"_s, u"шт"_s}}), itemJson(3, 7)});
    env.server.on("GET", u"/supply/dicts"_s,
                  Answer::json(QJsonObject{{u"prioritety"_s, QJsonArray{u"Срочно"_s}}}));
    env.server.on(
        "GET", u"/supply/users"_s,
        Answer::json(QJsonObject{
            {u"users"_s, QJsonArray{QJsonObject{{u"id"_s, u"2"_s}, {u"name"_s, u"Олег Петров"_s}}}}}));
    env.server.on(
        "GET", u"/proekt/list"_s,
        Answer::json(QJsonObject{
            {u"items"_s, QJsonArray{QJsonObject{{u"num"_s, u"451"_s}, {u"label"_s, u"451 Пресс"_s}}}}}));
    env.server.on("POST", u"/supply/create-task"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"quilmoNum"_s, 77}, {u"savedId"_s, 41}}));
    env.server.on("POST", u"/prod/supply-link"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"files"_s, 2}}));
    auto screen = loadedCutting();

    // Only parts in supply picked: nothing to request.
    screen->pick(ProdItem::fromJson(itemJson(1, 7)), true);
    auto *button = screen->findChild<QPushButton *>(u"supplyRequest"_s);
    QVERIFY(button);
    button->click();
    QTRY_COMPARE(lastMessage(screen.get()), u"Не выбрано ни одной позиции."_s);

    // Picked as 3 and then 2, the reverse of the loaded order, so the text below can't be right
    // merely by following the picks.
    screen->pick(ProdItem::fromJson(itemJson(3, 7)), true);
    screen->pick(ProdItem::fromJson(itemJson(2, 7)), true);
    // Taken before the dialog opens, so the one reload after sending can be told from earlier
    // loads.
    const auto loads = env.server.requestsTo(u"/prod/area"_s).size();
    button->click();
    ProdSupplyRequestDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<ProdSupplyRequestDialog>()));
    // The lines follow the loaded order and leave the part in supply out; the project is the task's.
    auto *text = dialog->findChild<QPlainTextEdit *>(u"text"_s);
    // Part 3 has no qty in its JSON and so reads "0 шт". The number 451 is the task's projectNum.
    QVERIFY(
        text->toPlainText().contains(u"Проект: 451\n\n1. Деталь 2   ·   3 шт\n2. Деталь 3   ·   0 шт\n"_s));
    QVERIFY(text->toPlainText().endsWith(u"Чертежи DXF приложены в обсуждении задачи — 2 шт.\n"_s));

    auto *prioritet = dialog->findChild<QPushButton *>(u"prioritet"_s);
    // The button can still be off when the dialog appears, so wait before clicking it.
    QTRY_VERIFY(prioritet->isEnabled());
    QVERIFY(!dialog->canSend());
    for (const QString &name : {u"prioritet"_s, u"assignee"_s}) {
        dialog->findChild<QPushButton *>(name)->click();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->actions().first()->trigger();
        // Triggering an action from code does not close its popup. Left open, this menu could be
        // found again as the active popup on the next turn.
        menu->close();
    }
    dialog->findChild<QPushButton *>(u"deadline"_s)->click();
    QVERIFY(answerDatePicker(QDate::currentDate().addDays(2)));
    // canSend was false before the priority, assignee and deadline were chosen.
    QVERIFY(dialog->canSend());
    dialog->findChild<QPushButton *>(u"send"_s)->click();
    QSuccessDialog *success = nullptr;
    QTRY_VERIFY((success = shownDialog<QSuccessDialog>()));
    success->findChild<QPushButton *>()->click();

    QTRY_COMPARE(env.server.requestsTo(u"/prod/area"_s).size(), loads + 1);
    // Parts 2 and 3 alone are linked, in loaded order, although part 1 was picked as well.
    QCOMPARE(env.server.lastRequest(u"/prod/supply-link"_s)->json().value(u"itemIds"_s).toArray(),
             (QJsonArray{2, 3}));
    QCOMPARE(env.server.lastRequest(u"/supply/create-task"_s)->json().value(u"proekt"_s).toString(),
             u"451"_s);
    QTRY_VERIFY(screen->selected().isEmpty());
}

// On the machining screen a part is marked done by tapping its row; when the server refuses, the
// reason must reach the user.
void TestProdAreaScreen::markDoneFailureShown()
{
    env.server.on("GET", u"/prod/tasks"_s,
                  items({QJsonObject{
                      {u"id"_s, 20}, {u"area"_s, u"mech"_s}, {u"projectId"_s, 7}, {u"quilmoNum"_s, 3}}}));
    env.server.on("GET", u"/prod/area"_s, items({itemJson(1, 7, {{u"stages"_s, u"ЛАЗЕР;МЕХОБР"_s}})}));
    env.server.on("POST", u"/prod/item/state"_s, refusal(u"blank_not_ready"_s));
    std::unique_ptr<ProdAreaScreen> screen(ProdAreaScreen::machining(kActor, false));
    screen->resize(1300, 800);
    QTRY_VERIFY(!AreaSeam::isLoading(*screen));
    ProdPartTable *table = screen->cards().value(0)->tables().value(0);
    // This table offers the done cell and no pick cell.
    QVERIFY(table && PartSeam::hasDone(*table) && !PartSeam::hasPick(*table));
    // The screen is never shown, so the table is given its size by hand; cell positions depend on
    // it.
    table->resize(1200, table->heightForWidth(1200));
    // Rows are painted, not made of child buttons, so the tap goes to a point inside the cell.
    QVERIFY(PaintedRows::TestSeam::tapAt(*table, table->cellPoint(0, ProdPartTable::Cell::Done)));
    QTRY_VERIFY(!lastMessage(screen.get()).isEmpty());
    QVERIFY(lastMessage(screen.get()).startsWith(u"Заготовка ещё не готова."_s));
    QCOMPARE(env.server.lastRequest(u"/prod/item/state"_s)->body,
             QByteArray(R"({"id":1,"state":"done","area":"mech","actorEmail":"master@quilmo.local"})"));
}

// Ids that did not read tie nothing together and are acted on by nothing; a repeated part shows once.
void TestProdAreaScreen::unreadIdsAndRepeatsOfferNothing()
{
    const QJsonObject mech{{u"stages"_s, u"ЛАЗЕР;МЕХОБР"_s}};
    QJsonObject unreadItem = itemJson(0, 7, mech);
    // Inserted afterwards because itemJson writes its own id last. Text that is not a number reads
    // as id 0.
    unreadItem.insert(u"id"_s, u"abc"_s);
    QJsonObject unreadProject = itemJson(3, 0, mech);
    unreadProject.insert(u"projectId"_s, u"abc"_s);
    // The task and one part carry the same unreadable project. If both were simply taken as 0 they
    // would match each other and give block 13 a card.
    QJsonObject unreadTask{
        {u"id"_s, 21}, {u"area"_s, u"mech"_s}, {u"projectId"_s, u"abc"_s}, {u"quilmoNum"_s, 13}};
    env.server.on(
        "GET", u"/prod/tasks"_s,
        items({QJsonObject{{u"id"_s, 20}, {u"area"_s, u"mech"_s}, {u"projectId"_s, 7}, {u"quilmoNum"_s, 3}},
               unreadTask}));
    env.server.on("GET", u"/prod/area"_s,
                  items({itemJson(1, 7, mech), unreadItem, itemJson(1, 7, mech), unreadProject}));
    env.server.on("POST", u"/prod/item/state"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    std::unique_ptr<ProdAreaScreen> screen(ProdAreaScreen::machining(kActor, false));
    screen->resize(1300, 800);
    QTRY_VERIFY(!AreaSeam::isLoading(*screen));
    screen->expandAll();
    // Block №13's project did not read: the part whose project did not read is not its part, and it has no
    // other.
    QCOMPARE(screen->cards().size(), 1);
    ProdPartTable *table = screen->cards().at(0)->tables().value(0);
    QVERIFY(table);
    // Four parts were sent: the repeat of part 1 is dropped and the one with the unreadable
    // project belongs nowhere, which leaves ids 1 and 0.
    QCOMPARE(table->items().size(), 2);
    QCOMPARE(table->items().at(0).id, 1);
    QCOMPARE(table->items().at(1).id, 0);
    table->resize(1200, table->heightForWidth(1200));
    env.server.clearRequests();
    // Taps the row with id 0 first. The single request below, for id 1, shows that this tap sent
    // nothing.
    PaintedRows::TestSeam::tapAt(*table, table->cellPoint(1, ProdPartTable::Cell::Done));
    QVERIFY(table->freeItems().size() == 1);
    QVERIFY(PaintedRows::TestSeam::tapAt(*table, table->cellPoint(0, ProdPartTable::Cell::Done)));
    QTRY_COMPARE(env.server.requestsTo(u"/prod/item/state"_s).size(), 1);
    QCOMPARE(env.server.lastRequest(u"/prod/item/state"_s)->json().value(u"id"_s).toInt(), 1);
}

void TestProdAreaScreen::downloadPack()
{
    serve({taskJson(10, 5, 7, u"start"_s)}, {itemJson(1, 7), itemJson(2, 7)});
    // Asking for dxf and parts 1 and 2 selects two of the four. File 31 loses its "a/" prefix, 32
    // has no fileExt and is judged by its name, 33 is a PDF and 34 belongs to part 99.
    env.server.on(
        "GET", u"/prod/project/7/files"_s,
        items(
            {QJsonObject{{u"id"_s, 31},
                         {u"fileName"_s, u"a/Опора.dxf"_s},
                         {u"fileExt"_s, u"dxf"_s},
                         {u"itemId"_s, 1}},
             QJsonObject{
                 {u"id"_s, 32}, {u"fileName"_s, u"Опора.dxf"_s}, {u"fileExt"_s, u""_s}, {u"itemId"_s, 2}},
             QJsonObject{
                 {u"id"_s, 33}, {u"fileName"_s, u"Опора.pdf"_s}, {u"fileExt"_s, u" PDF"_s}, {u"itemId"_s, 2}},
             QJsonObject{
                 {u"id"_s, 34}, {u"fileName"_s, u"x.dxf"_s}, {u"fileExt"_s, u"dxf"_s}, {u"itemId"_s, 99}}}));
    env.server.on("GET", u"/prod/file/31"_s, Answer::raw("one", "application/dxf"));
    env.server.on("GET", u"/prod/file/32"_s, Answer::raw("two", "application/dxf"));
    auto screen = loadedCutting();
    QTemporaryDir folder;
    RecordingFileDialogs dialogs;
    dialogs.answer(folder.path());
    const QList<qint64> ids{1, 2};
    await(AreaSeam::downloadPack(*screen, u"№5 Пресс 1/2"_s, ids, 7));
    QCOMPARE(dialogs.calls.value(0).caption, u"Куда сложить чертежи"_s);
    QCOMPARE(lastMessage(screen.get()), u"Готово: 2 чертежей в папке «№5 Пресс 1_2»."_s);
    const QDir target(QDir(folder.path()).filePath(u"№5 Пресс 1_2"_s));
    // Both drawings are called "Опора.dxf", so the second gets " (2)" instead of overwriting the
    // first. The listing is sorted by name, not by order of download.
    QCOMPARE(target.entryList(QDir::Files), (QStringList{u"Опора (2).dxf"_s, u"Опора.dxf"_s}));
    QVERIFY(!screen->isBusy());

    dialogs.answer(folder.path());
    // The extension " PDF" still counts as pdf despite the space and capitals. No answer was set
    // up for file 33, so it counts as one failure.
    await(AreaSeam::downloadPack(*screen, u"PDF №5"_s, {2}, 7, u"pdf"_s));
    QCOMPARE(lastMessage(screen.get()), u"Сохранено 0, не удалось 1. Папка «PDF №5»."_s);
    dialogs.cancel();
    const int requests = int(env.server.requests().size());
    await(AreaSeam::downloadPack(*screen, u"PDF №5"_s, {2}, 7, u"pdf"_s));
    // The folder is asked for before anything is fetched, so cancelling leaves the request count
    // unchanged.
    QCOMPARE(env.server.requests().size(), requests);

    // A listing that failed is told as such, not as a project without drawings.
    env.server.on("GET", u"/prod/project/7/files"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    dialogs.answer(folder.path());
    await(AreaSeam::downloadPack(*screen, u"№5"_s, ids, 7));
    QCOMPARE(lastMessage(screen.get()), u"Сервер ответил ошибкой"_s);
    QVERIFY(!screen->isBusy());
}

void TestProdAreaScreen::downloadPackFolderFails()
{
    serve({taskJson(10, 5, 7, u"start"_s)}, {itemJson(1, 7)});
    env.server.on("GET", u"/prod/project/7/files"_s,
                  items({QJsonObject{{u"id"_s, 31}, {u"fileName"_s, u"a.dxf"_s}, {u"itemId"_s, 1}}}));
    auto screen = loadedCutting();
    QTemporaryDir folder;
    QFile blocker(QDir(folder.path()).filePath(u"№5"_s)); // a file where the folder should go
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingFileDialogs dialogs;
    dialogs.answer(folder.path());
    await(AreaSeam::downloadPack(*screen, u"№5"_s, {1}, 7));
    QVERIFY(lastMessage(screen.get()).startsWith(u"Не удалось создать папку: "_s));
    QVERIFY(!screen->isBusy());
}

// A title of ".." used as a folder name would point to the parent of the picked folder. It is
// replaced by «Без названия».
void TestProdAreaScreen::downloadPackTitleOfDotsStaysInside()
{
    serve({taskJson(10, 5, 7, u"start"_s)}, {itemJson(1, 7)});
    env.server.on("GET", u"/prod/project/7/files"_s,
                  items({QJsonObject{{u"id"_s, 51}, {u"fileName"_s, u"a.dxf"_s}, {u"itemId"_s, 1}}}));
    env.server.on("GET", u"/prod/file/51"_s, Answer::raw("drawing", "application/dxf"));
    auto screen = loadedCutting();
    QTemporaryDir root;
    // The picked folder sits one level below the temporary root, so anything written to its parent
    // would show in the root's listing.
    const QString picked = root.filePath(u"picked"_s);
    QVERIFY(QDir().mkpath(picked));
    RecordingFileDialogs dialogs;
    dialogs.answer(picked);
    await(AreaSeam::downloadPack(*screen, u".."_s, {1}, 7));
    QCOMPARE(lastMessage(screen.get()), u"Готово: 1 чертежей в папке «Без названия»."_s);
    QVERIFY(QFile::exists(picked + u"/Без названия/a.dxf"_s));
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"picked"_s});
}

// Closing the screen during a download must not lose the file: the download runs to its end and
// the drawing is saved.
void TestProdAreaScreen::closingMidDownload()
{
    serve({taskJson(10, 5, 7, u"start"_s)}, {itemJson(1, 7)});
    env.server.on("GET", u"/prod/project/7/files"_s,
                  items({QJsonObject{{u"id"_s, 41}, {u"fileName"_s, u"late.dxf"_s}, {u"itemId"_s, 1}}}));
    env.server.on("GET", u"/prod/file/41"_s, Answer::raw("late", "application/dxf").held(u"file"_s));
    auto screen = loadedCutting();
    QTemporaryDir folder;
    RecordingFileDialogs dialogs;
    dialogs.answer(folder.path());
    const int seen = finished;
    // Started without awaiting, so the test can go on while the file's answer is held.
    AreaSeam::downloadPack(*screen, u"№5"_s, {1}, 7);
    // The held request shows that the listing has been read and the download is under way, so the
    // screen is dropped midway, not before the start.
    QTRY_COMPARE(env.server.heldCount(u"file"_s), 1);
    QVERIFY(screen->isBusy());
    screen.reset();
    env.server.release(u"file"_s);
    // Two replies: the file listing and the drawing itself.
    QTRY_COMPARE(finished, seen + 2);
    QTRY_VERIFY(QFile::exists(QDir(folder.path()).filePath(u"№5/late.dxf"_s)));
}

void TestProdAreaScreen::cardHeader()
{
    QJsonObject done = taskJson(10, 5, 7, u"done"_s);
    done.insert(u"projectNum"_s, u"451.2"_s);
    // The task is done but part 2 is still at "tech". That makes the block partial, with one part
    // to wait for.
    serve({done},
          {itemJson(1, 7, {{u"areaStage"_s, u"done"_s}}), itemJson(2, 7, {{u"areaStage"_s, u"tech"_s}})});
    auto screen = loadedCutting();
    // Finished blocks are shown on tab 3.
    screen->setTab(3);
    ProdTaskCard *card = screen->cards().value(0);
    QVERIFY(card);
    QVERIFY(card->block().partial);
    const auto labels = card->findChildren<QLabel *>();
    QStringList texts;
    for (const QLabel *label : labels)
        texts << label->text();
    QVERIFY(texts.contains(u"№ 5"_s));
    // The number 451.2 is split for the header: 451 is the machine, and the full number is the
    // unit.
    QVERIFY(texts.contains(u"СТАНОК 451   ·   УЗЕЛ 451.2"_s));
    QVERIFY(texts.contains(u"ЖДЁМ ОСТАЛЬНЫЕ · 1"_s));
    QStringList buttons;
    for (const QPushButton *button : card->findChildren<QPushButton *>())
        buttons << button->text();
    QVERIFY(buttons.contains(u"ОБСУЖДЕНИЕ · 3"_s));
    QVERIFY(buttons.contains(u"ВСЕ DXF"_s));
    // A partial block must not offer the step to assembly of the kit yet.
    QVERIFY(!buttons.contains(u"НА КОМПЛЕКТАЦИЮ"_s));
}

void TestProdAreaScreen::selectAllLeavesSupplyAlone()
{
    serve({taskJson(10, 5, 7, u"start"_s)},
          {itemJson(1, 7), itemJson(2, 7),
           itemJson(3, 7, {{u"supplyState"_s, u"sent"_s}, {u"areaStage"_s, u"x"_s}})});
    auto screen = loadedCutting();
    screen->setTab(2); // the supply stage shows the item in supply beside nothing else
    QCOMPARE(screen->cards().size(), 1);
    ProdPartTable *supplyOnly = screen->cards()[0]->tables().value(0);
    QVERIFY(supplyOnly->freeItems().isEmpty());
    // With no free parts, "all picked" must be false, though a plain check over an empty list
    // would say true.
    QVERIFY(!PartSeam::allPicked(*supplyOnly));
    screen->setTab(0);
    ProdPartTable *table = screen->cards()[0]->tables().value(0);
    // Starts from a partial selection: the first toggle completes it to parts 1 and 2, and the
    // second clears it. Part 3, in supply, is never added.
    screen->pick(table->items()[0], true);
    table->toggleAll();
    QCOMPARE(screen->selected(), (QSet<qint64>{1, 2}));
    table->toggleAll();
    QVERIFY(screen->selected().isEmpty());
}

// Thirty blocks, each with its own project and one part, make a list far longer than the 800 pixel
// window, so the last card starts well out of view.
void TestProdAreaScreen::farCardsFillInAsTheyScroll()
{
    QJsonArray tasks;
    QJsonArray list;
    for (int t = 1; t <= 30; ++t) {
        tasks << taskJson(t, 100 + t, t, u"start"_s);
        list << itemJson(t, t);
    }
    serve(tasks, list);
    auto screen = loadedCutting();
    // Needed here because this test checks isVisible(), which is false for a child of a window
    // that was never shown.
    screen->show();
    screen->expandAll();
    QTRY_VERIFY(!screen->cards().value(0)->bodyPending());
    QCOMPARE(screen->cards().value(0)->tables().size(), 1);
    ProdTaskCard *last = screen->cards().value(29);
    QVERIFY(last->bodyPending());
    QVERIFY(last->tables().isEmpty());
    // Far down, nothing of the card is built and it is not shown; it stands in by the room it will take.
    QVERIFY(last->findChildren<QLabel *>().isEmpty());
    QVERIFY(!last->isVisible());
    const int width = screen->scroll()->viewport()->width();
    const int standIn = last->placeholderHeight(width);
    QVERIFY(standIn > 0);
    QScrollBar *bar = screen->scroll()->verticalScrollBar();
    // Scrolls page by page and stops when the card is built or the end is reached. No events are
    // processed in between, so the card has to fill in during setValue itself.
    while (last->bodyPending() && bar->value() < bar->maximum())
        bar->setValue(bar->value() + bar->pageStep());
    QVERIFY(!last->bodyPending());
    QCOMPARE(last->tables().size(), 1);
    QVERIFY(last->isVisible());
    QCOMPARE(last->placeholderHeight(width), -1);
    QCOMPARE(last->height(), standIn);
    // Cards that scrolled far away are hidden again.
    QVERIFY(!screen->cards().value(0)->isVisible());
}

// Supplies main() with the application object and runs the slots. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestProdAreaScreen)
#include "tst_prod_area_screen.moc"

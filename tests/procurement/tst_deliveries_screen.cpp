#include "core/net/action.h"
#include "core/session/app_session.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "procurement/deliveries_screen.h"
#include "procurement/delivery_percent_dialog.h"
#include "procurement/kompl_tab.h"
#include "procurement/task_card.h"
#include "procurement/task_card_list.h"
#include "procurement/task_column.h"
#include "procurement/writeoff_dialog.h"
#include "support/answers_taken.h"
#include "support/click_button.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "task_board_seam.h"
#include "task_card_seam.h"
#include "tasks/quick_panel.h"
#include "tasks/task_search_button.h"
#include "tasks/task_search_panel.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;
using CardSeam = TaskCard::TestSeam;
using Answer = LocalServer::Answer;
using DTab = DeliveriesScreen::DTab;

Q_DECLARE_METATYPE(LocalServer::Answer)

// The side panel's generation: a saved change raises it, so that the panel reads its task anew.
struct DeliveriesScreen::TestSeam
{
    static int panelGeneration(const DeliveriesScreen &screen) { return screen.panelGeneration(); }
};
using Seam = DeliveriesScreen::TestSeam;

namespace {

const auto kMe = u"buyer@quilmo.local"_s;

// The tasks a tab's list shows, in its order.
QList<DeskTask> shownIn(DeliveriesScreen *screen, DeliveriesScreen::DTab tab)
{
    return screen->column(tab)->shown().shownTasks();
}

QJsonObject taskJson(qint64 id, const QString &status, qint64 percent, qint64 closedAt = 0, double schet = 0)
{
    return QJsonObject{{u"id"_s, id},
                       {u"quilmoNum"_s, 1200 + id},
                       {u"title"_s, u"Задача %1"_s.arg(id)},
                       {u"status"_s, status},
                       {u"deliveryPercent"_s, percent},
                       {u"closedAt"_s, closedAt},
                       {u"summaScheta"_s, schet}};
}

QuickPanel *shownPanel(QWidget *screen)
{
    for (QuickPanel *candidate : screen->findChildren<QuickPanel *>())
        if (candidate->isVisibleTo(screen))
            return candidate;
    return nullptr;
}

QPushButton *markButton(DeliveriesScreen *screen)
{
    return screen->findChild<QPushButton *>(u"markArrival"_s);
}

// Marks the row's arrival through the percent dialog, typed and taken with Enter; false when it never asked.
bool typePercent(DeliveriesScreen *screen, int row, const QString &typed)
{
    screen->select(row);
    markButton(screen)->click();
    DeliveryPercentDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&dialog] { return (dialog = shownDialog<DeliveryPercentDialog>()) != nullptr; },
                         TestTime::ceilingMs()))
        return false;
    dialog->input()->setText(typed);
    QTest::keyClick(dialog->input(), Qt::Key_Return);
    return true;
}

// The tab button that carries the tab's caption.
QPushButton *tabButton(DeliveriesScreen *screen, DTab tab)
{
    const QString caption = tab == DTab::external   ? u"ВНЕШНИЕ ПОСТАВКИ"_s
                            : tab == DTab::internal ? u"ВНУТРЕННИЕ ПОСТАВКИ"_s
                                                    : u"АРХИВ ПОСТАВОК"_s;
    for (QPushButton *button : screen->findChildren<QPushButton *>(u"tab"_s))
        if (button->accessibleName() == caption)
            return button;
    return nullptr;
}

QStringList menuOf(TaskCard *card)
{
    QStringList values;
    for (const TaskCard::MenuEntry &entry : CardSeam::menuEntries(*card))
        values << entry.value;
    return values;
}

} // namespace

class TestDeliveriesScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init();
    void cleanup();
    void filtersAndArchive();
    void tabCaptionsFollowTheShownTab();
    void emptyAndFailedLists();
    void failedKittingIsNotEmpty();
    void cardActions_data();
    void cardActions();
    void panelTakesTheTabsRights();
    void askDelivery();
    void percentAnswers_data();
    void percentAnswers();
    void percentStoredThenDropped();
    void unchangedPercentSendsNothing();
    void percentWhileOneIsOut();
    void arrivalKeepsTheListInPlace();
    void keyboardWalksTheCards();

private:
    DeliveriesScreen *open(bool canManageDelivery = true, bool superAdmin = false);

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<Navigator> m_nav;
    QJsonArray m_tasks;
};

void TestDeliveriesScreen::init()
{
    AppSession::reset();
    AppSession::email = kMe;
    m_nav = std::make_unique<Navigator>();
    m_nav->resize(1500, 800);
    m_tasks = QJsonArray{taskJson(1, u"in_work"_s, 0),           taskJson(2, u"paid"_s, 40),
                         taskJson(3, u"paid"_s, 100, 0, 10'000), taskJson(4, u"supply_done"_s, 100, 1000),
                         taskJson(5, u"cancelled"_s, 0, 3000),   taskJson(6, u"supply_done"_s, 100, 2000)};
    m_env->server.on("GET", u"/supply/deliveries"_s, [this](const LocalServer::Request &) {
        return okAnswer(QJsonObject{{u"tasks"_s, m_tasks}});
    });
    const auto kitting = [](int id) {
        return QJsonObject{{u"id"_s, id}, {u"projectId"_s, 1}, {u"subarea"_s, u"main"_s}};
    };
    m_env->server.on("GET", u"/prod/kompl"_s,
                     okAnswer(QJsonObject{{u"tasks"_s, QJsonArray{kitting(9), kitting(10)}}}));
}

void TestDeliveriesScreen::cleanup()
{
    if (QDialog *dialog = shownDialog())
        dialog->reject();
    m_nav.reset();
    AppSession::reset();
}

DeliveriesScreen *TestDeliveriesScreen::open(bool canManageDelivery, bool superAdmin)
{
    auto *screen = new DeliveriesScreen(
        kMe, {.mayDeleteMessages = true, .canManageDelivery = canManageDelivery, .superAdmin = superAdmin});
    m_nav->push(screen);
    m_nav->show();
    if (!QTest::qWaitFor([screen] { return !TaskBoardScreen::TestSeam::isLoading(*screen); },
                         TestTime::ceilingMs()))
        QTest::qFail("the first load did not finish", __FILE__, __LINE__);
    return screen;
}

void TestDeliveriesScreen::filtersAndArchive()
{
    DeliveriesScreen *screen = open();
    const auto ids = [](const QList<DeskTask> &tasks) {
        QList<qint64> result;
        for (const DeskTask &task : tasks)
            result << task.id;
        return result;
    };
    QCOMPARE(ids(shownIn(screen, DTab::external)), (QList<qint64>{1, 2, 3}));
    // The kitting tab's badge counts its tasks.
    auto *badge = tabButton(screen, DTab::internal)->findChild<QLabel *>(u"tabBadge"_s);
    QTRY_VERIFY(badge->isVisibleTo(screen));
    QCOMPARE(badge->text(), u"2"_s);
    QVERIFY(!tabButton(screen, DTab::archive)->findChild<QLabel *>(u"tabBadge"_s)->isVisibleTo(screen));
    screen->setFilter(DeliveryFilter::none);
    QCOMPARE(ids(shownIn(screen, DTab::external)), (QList<qint64>{1}));
    screen->setFilter(DeliveryFilter::partial);
    QCOMPARE(ids(shownIn(screen, DTab::external)), (QList<qint64>{2}));
    screen->setFilter(DeliveryFilter::full);
    QCOMPARE(ids(shownIn(screen, DTab::external)), (QList<qint64>{3}));
    QCOMPARE(screen->column(DTab::external)->findChildren<QPushButton *>(u"filterChip"_s).size(), 4);
    // The archive: closed tasks only, the latest closed first, whatever the filter.
    QCOMPARE(ids(shownIn(screen, DTab::archive)), (QList<qint64>{5, 6, 4}));
    screen->setTab(DTab::archive);
    QCOMPARE(screen->column(DTab::archive)->list()->count(), 3);
    QVERIFY(CardSeam::isDimmed(*screen->column(DTab::archive)->list()->cards().first()));
    QVERIFY(screen->column(DTab::archive)->findChildren<QPushButton *>(u"filterChip"_s).isEmpty());

    // The search is shared by both lists and survives a change of tab.
    screen->findChild<TaskSearchButton *>()->click();
    auto *search = screen->findChild<TaskSearchPanel *>();
    QVERIFY(search);
    QLineEdit *title = search->input(u"title"_s);
    title->setText(u"нет такой"_s);
    Q_EMIT title->textEdited(title->text());
    QTRY_COMPARE(shownIn(screen, DTab::archive).size(), 0);
    QCOMPARE(screen->column(DTab::archive)->list()->emptyText(),
             u"В архиве по условиям поиска ничего не найдено"_s);
    screen->setTab(DTab::external);
    QCOMPARE(shownIn(screen, DTab::external).size(), 0);
    QCOMPARE(screen->column(DTab::external)->list()->emptyText(), u"По условиям поиска ничего не найдено"_s);
}

void TestDeliveriesScreen::tabCaptionsFollowTheShownTab()
{
    DeliveriesScreen *screen = open();
    const auto captionColour = [screen](DTab tab) {
        return tabButton(screen, tab)
            ->findChild<QLabel *>(u"tabCaption"_s)
            ->palette()
            .color(QPalette::WindowText);
    };
    for (const DTab shown : {DTab::archive, DTab::internal, DTab::external, DTab::archive}) {
        tabButton(screen, shown)->click();
        QCoreApplication::processEvents();
        for (const DTab tab : {DTab::external, DTab::internal, DTab::archive})
            QCOMPARE(captionColour(tab), tab == shown ? Theme::kAccent : Theme::kTextSecondary);
    }
}

void TestDeliveriesScreen::emptyAndFailedLists()
{
    m_tasks = {};
    DeliveriesScreen *screen = open();
    QCOMPARE(screen->column(DTab::external)->list()->emptyText(), u"Нет задач, взятых в работу"_s);
    QCOMPARE(screen->column(DTab::archive)->list()->emptyText(),
             u"Архив пуст: сюда попадают задачи, закрытые по оплате, приходу и документам"_s);

    m_env->server.on("GET", u"/supply/deliveries"_s, Answer::raw("<html>", "text/html", 500));
    init();
    m_env->server.on("GET", u"/supply/deliveries"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    screen = open();
    QVERIFY(screen->isFailed());
    // The server answered: a refusal is not a lost connection.
    QCOMPARE(screen->column(DTab::external)->list()->emptyText(), failedListText(Api::FailureKind::Refused));

    // A later failure keeps the tasks shown and marks the head.
    init();
    screen = open();
    m_env->server.failNext(u"/supply/deliveries"_s);
    QVERIFY(clickButton(screen, u"refresh"_s));
    QTRY_VERIFY_WITH_TIMEOUT(screen->isFailed(), TestTime::ceilingMs());
    QCOMPARE(shownIn(screen, DTab::external).size(), 3);
    const QWidget *offline = screen->column(DTab::external)->findChild<QWidget *>(u"offline"_s);
    QVERIFY(offline->isVisibleTo(screen));
    QCOMPARE(offline->findChildren<QLabel *>().last()->text(), failedListNote(Api::FailureKind::Unreadable));
    m_tasks[0] = QJsonObject{{u"id"_s, 1}, {u"status"_s, u"in_work"_s}};
    m_env->server.on("GET", u"/supply/deliveries"_s, okAnswer(QJsonObject{{u"tasks"_s, QJsonObject{}}}));
    AnswersTaken reloaded(u"/supply/deliveries"_s);
    QVERIFY(clickButton(screen, u"refresh"_s));
    QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() == 1, TestTime::ceilingMs());
    QVERIFY(screen->isFailed()); // "tasks" as an object is a failed read, never an empty list
    QCOMPARE(shownIn(screen, DTab::external).size(), 3);
    // A head counts nothing from a list that never read.
    init();
    m_env->server.on("GET", u"/supply/deliveries"_s, Answer::cutShort({}));
    screen = open();
    QVERIFY(!screen->column(DTab::external)->findChild<QLabel *>(u"count"_s)->isVisibleTo(screen));
    QVERIFY(screen->column(DTab::external)->findChild<QPushButton *>(u"retry"_s)->isVisibleTo(screen));
}

// The kitting list that never read is neither empty nor counted: its tab marks the count unknown, its page
// says the failure with «Повторить», and «Обновить» reads it again.
void TestDeliveriesScreen::failedKittingIsNotEmpty()
{
    m_env->server.on("GET", u"/prod/kompl"_s, Answer::raw("<html>", "text/html", 500));
    DeliveriesScreen *screen = open();
    auto *badge = tabButton(screen, DTab::internal)->findChild<QLabel *>(u"tabBadge"_s);
    QTRY_COMPARE(badge->text(), u"?"_s);
    // On another tab, a line under the tabs says why, with its own «Повторить»; the kitting tab says it
    // itself.
    auto *line = screen->findChild<QWidget *>(u"komplFailed"_s);
    QVERIFY(line->isVisibleTo(screen));
    QVERIFY(screen->findChild<QLabel *>(u"komplFailedText"_s)
                ->text()
                .startsWith(u"Внутренние поставки не загрузились. "));
    QVERIFY(screen->findChild<QPushButton *>(u"komplRetry"_s)->isVisibleTo(screen));
    screen->setTab(DTab::internal);
    QVERIFY(!line->isVisibleTo(screen));
    auto *kompl = screen->findChild<KomplTab *>();
    QTRY_VERIFY(kompl->findChild<QPushButton *>(u"retry"_s)->isVisibleTo(screen));
    QVERIFY(!kompl->findChild<QLabel *>(u"komplEmpty"_s));
    // Two tasks of their own: a list holds one record per id.
    const auto kitting = [](int id) {
        return QJsonObject{{u"id"_s, id}, {u"projectId"_s, 1}, {u"subarea"_s, u"main"_s}};
    };
    m_env->server.on("GET", u"/prod/kompl"_s,
                     okAnswer(QJsonObject{{u"tasks"_s, QJsonArray{kitting(9), kitting(10)}}}));
    screen->setTab(DTab::external);
    AnswersTaken reread(u"/prod/kompl"_s);
    QVERIFY(clickButton(screen, u"refresh"_s));
    QTRY_VERIFY_WITH_TIMEOUT(reread.count() == 1, TestTime::ceilingMs());
    QTRY_COMPARE(badge->text(), u"2"_s);
    QVERIFY(!line->isVisibleTo(screen));
}

void TestDeliveriesScreen::cardActions_data()
{
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("canManageDelivery");
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<bool>("canDeleteTasks"); // the session's
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("external, marks") << false << true << false << false
                                     << QStringList{u"delivery"_s, u"docs"_s};
    QTest::newRow("external, only looks") << false << false << false << false << QStringList{u"docs"_s};
    QTest::newRow("external, deletes by the session")
        << false << false << false << true << QStringList{u"docs"_s, u"delete"_s};
    QTest::newRow("external, super") << false << false << true << false
                                     << QStringList{u"delivery"_s, u"docs"_s};
    QTest::newRow("archive, marks") << true << true << false << true << QStringList{};
    QTest::newRow("archive, super") << true << false << true << false
                                    << QStringList{u"delivery"_s, u"docs"_s, u"delete"_s};
}

void TestDeliveriesScreen::cardActions()
{
    QFETCH(bool, archive);
    QFETCH(bool, canManageDelivery);
    QFETCH(bool, superAdmin);
    QFETCH(bool, canDeleteTasks);
    QFETCH(QStringList, menu);
    AppSession::canDeleteTasks = canDeleteTasks;
    DeliveriesScreen *screen = open(canManageDelivery, superAdmin);
    screen->setTab(archive ? DTab::archive : DTab::external);
    TaskCardList *list = screen->column(archive ? DTab::archive : DTab::external)->list();
    list->sync();
    QVERIFY(!list->cards().isEmpty());
    // The supply_done card of the archive and the in_work card outside it.
    TaskCard *card = list->cards().last();
    QCOMPARE(menuOf(card), menu);
    QCOMPARE(markButton(screen) != nullptr, canManageDelivery || superAdmin);
}

void TestDeliveriesScreen::panelTakesTheTabsRights()
{
    DeliveriesScreen *screen = open(true, false);
    QVERIFY(!markButton(screen)->isEnabled());
    screen->select(1);
    QVERIFY(markButton(screen)->isEnabled());
    QuickPanel *panel = shownPanel(screen);
    QVERIFY(panel);
    QVERIFY(!panel->access().readOnly);
    QVERIFY(panel->access().canEditDocs);
    QVERIFY(!panel->access().allowToPlan);

    // The selection survives the change of tab; in the archive the panel only looks.
    screen->setTab(DTab::archive);
    QCOMPARE(screen->selectedId(), 1);
    panel = shownPanel(screen);
    QVERIFY(panel);
    QVERIFY(panel->access().readOnly);
    QVERIFY(!panel->access().canEditDocs);

    // The kitting tab has no side panel; coming back shows it again.
    screen->setTab(DTab::internal);
    QVERIFY(!shownPanel(screen));
    screen->setTab(DTab::external);
    QVERIFY(shownPanel(screen));
}

void TestDeliveriesScreen::askDelivery()
{
    DeliveriesScreen *screen = open();
    // Without an invoice sum the percent is asked.
    screen->select(1);
    markButton(screen)->click();
    DeliveryPercentDialog *percent = nullptr;
    QTRY_VERIFY((percent = shownDialog<DeliveryPercentDialog>()));
    QCOMPARE(percent->findChild<QLabel *>(u"title"_s)->text(), u"Приход по заявке №1201"_s);
    QCOMPARE(percent->input()->text(), u"0"_s);
    percent->reject();
    QTRY_VERIFY(!shownDialog<DeliveryPercentDialog>());

    // With one the arrival records are read and their dialog opens.
    m_env->server.on("GET", u"/supply/task/3/writeoffs"_s,
                     okAnswer(QJsonObject{{u"writeoffs"_s, QJsonArray{}}}));
    screen->select(3);
    markButton(screen)->click();
    WriteoffDialog *records = nullptr;
    QTRY_VERIFY((records = shownDialog<WriteoffDialog>()));
    const int loads = int(m_env->server.requestsTo(u"/supply/deliveries"_s).size());
    records->reject();
    // Closing reloads the deliveries.
    QTRY_COMPARE(int(m_env->server.requestsTo(u"/supply/deliveries"_s).size()), loads + 1);

    // A task no longer listed: nothing happens.
    screen->select(99);
    markButton(screen)->click();
    QTest::qWait(0);
    QVERIFY(!shownDialog());
}

void TestDeliveriesScreen::percentAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("reloads");
    QTest::newRow("saved") << okAnswer() << u"Приход по заявке: 40%"_s << true;
    QTest::newRow("no right") << refusal(u"no_permission"_s) << u"Нет права на отметку поставки"_s << false;
    QTest::newRow("other refusal") << refusal(u"bad_task"_s) << u"Не удалось сохранить"_s << false;
    // No answer of this action: the deliveries read still shows the old percent.
    const QString notDone = QString::fromUtf8(Api::kActionNotDone);
    QTest::newRow("status 500") << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << notDone << false;
    QTest::newRow("html page") << Answer::raw("<html>", "text/html") << notDone << false;
}

void TestDeliveriesScreen::percentAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(QString, toast);
    QFETCH(bool, reloads);
    m_env->server.on("POST", u"/supply/set-delivery"_s, answer);
    DeliveriesScreen *screen = open();
    const auto before = m_env->server.requestsTo(u"/supply/deliveries"_s).size();
    // Task 1 has no invoice sum: the mark button asks for the percent.
    QVERIFY(typePercent(screen, 1, u"40"_s));
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(screen), toast, TestTime::ceilingMs());
    QCOMPARE(Seam::panelGeneration(*screen), reloads ? 1 : 0);
    const QJsonObject body = m_env->server.lastRequest(u"/supply/set-delivery"_s)->json();
    QCOMPARE(body, (QJsonObject{{u"taskId"_s, 1}, {u"percent"_s, 40}, {u"actorEmail"_s, kMe}}));
    if (reloads)
        QTRY_COMPARE(m_env->server.requestsTo(u"/supply/deliveries"_s).size(), before + 1);
}

// Stored, then the connection dropped: the deliveries read shows the percent, so it is said saved, once.
void TestDeliveriesScreen::percentStoredThenDropped()
{
    m_env->server.clearRequests();
    m_env->server.on("POST", u"/supply/set-delivery"_s, [this](const LocalServer::Request &) {
        m_tasks[0] = taskJson(1, u"in_work"_s, 40);
        return Answer::cutShort({});
    });
    DeliveriesScreen *screen = open();
    QVERIFY(typePercent(screen, 1, u"40"_s));
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(screen), u"Приход по заявке: 40%"_s, TestTime::ceilingMs());
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(m_env->server.requestsTo(u"/supply/set-delivery"_s).size(), 1);
}

// A second percent for a task whose first is still out sends nothing and says the first is out, not that it
// failed.
void TestDeliveriesScreen::percentWhileOneIsOut()
{
    m_env->server.on("POST", u"/supply/set-delivery"_s, okAnswer().held(u"mark"_s));
    DeliveriesScreen *screen = open();
    m_env->server.clearRequests();
    for (const QString &typed : {u"40"_s, u"60"_s}) {
        QVERIFY(typePercent(screen, 1, typed));
        QTRY_VERIFY(!shownDialog<DeliveryPercentDialog>());
        QTRY_COMPARE(m_env->server.heldCount(u"mark"_s), 1);
    }
    QTRY_COMPARE(shownToast(screen), QString::fromUtf8(Api::kActionUnderWay));
    QCOMPARE(m_env->server.release(u"mark"_s), 1);
    QTRY_COMPARE(shownToast(screen), u"Приход по заявке: 40%"_s);
    QCOMPARE(m_env->server.requestsTo(u"/supply/set-delivery"_s).size(), 1);
}

void TestDeliveriesScreen::unchangedPercentSendsNothing()
{
    m_env->server.on("POST", u"/supply/set-delivery"_s, okAnswer());
    DeliveriesScreen *screen = open();
    m_env->server.clearRequests();
    for (const QString &typed : {u"40"_s, u"12.5"_s, u"150"_s}) {
        QVERIFY(typePercent(screen, 2, typed)); // at 40 %
        QTRY_VERIFY(!shownDialog<DeliveryPercentDialog>());
    }
    // "40" and "12.5" keep the percent; only "150" sends, as 100.
    QTRY_COMPARE(m_env->server.requestsTo(u"/supply/set-delivery"_s).size(), 1);
    QCOMPARE(m_env->server.requestsTo(u"/supply/set-delivery"_s).first().json().value(u"percent").toInt(),
             100);
}

namespace {

// Where the card of a task stands in the list's view; nothing when it is not built (out of view).
std::optional<int> cardTop(TaskCardList *list, qint64 taskId)
{
    for (TaskCard *card : list->cards())
        if (card->task().id == taskId)
            return card->mapTo(list->viewport(), QPoint()).y();
    return std::nullopt;
}

} // namespace

// An arrival entered in the dialog reloads the deliveries behind it: the card the person acted on stays where
// it was, however the cards above it measure.
void TestDeliveriesScreen::arrivalKeepsTheListInPlace()
{
    m_tasks = {};
    for (qint64 id = 1; id <= 40; ++id)
        m_tasks.append(taskJson(id, u"paid"_s, 0, 0, 10'000));
    m_env->server.on("GET", u"/supply/task/21/writeoffs"_s,
                     okAnswer(QJsonObject{{u"writeoffs"_s, QJsonArray{}}}));
    m_env->server.on(
        "POST", u"/supply/task/21/writeoff"_s,
        okAnswer(QJsonObject{{u"writeoffs"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"summa"_s, 500}}}}}));
    DeliveriesScreen *screen = open();
    TaskCardList *list = screen->column(DTab::external)->list();
    QTRY_VERIFY(!list->cards().isEmpty());
    // Selected first: the side panel that comes with the selection narrows the list.
    screen->select(21);
    QTRY_VERIFY(shownPanel(screen));
    QCoreApplication::processEvents();
    // Down a page at a time, as a person scrolls, until the card is in view.
    QScrollBar *bar = list->verticalScrollBar();
    while (!cardTop(list, 21) && bar->value() < bar->maximum())
        bar->setValue(bar->value() + bar->pageStep());
    QTRY_VERIFY(cardTop(list, 21));
    const int before = *cardTop(list, 21);

    markButton(screen)->click();
    WriteoffDialog *records = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((records = shownDialog<WriteoffDialog>()), TestTime::ceilingMs());
    records->findChild<QLineEdit *>(u"amount"_s)->setText(u"500"_s);
    AnswersTaken reloaded(u"/supply/deliveries"_s);
    records->addButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() == 1, TestTime::ceilingMs());
    QTRY_VERIFY(cardTop(list, 21));
    QCOMPARE(*cardTop(list, 21), before);
    records->reject();
}

namespace {

// The task whose card holds the keyboard; 0 when the focus is on no card.
qint64 focusedTask()
{
    auto *card = qobject_cast<TaskCard *>(QApplication::focusWidget());
    return card ? card->task().id : 0;
}

} // namespace

// A column of cards is one stop of Tab: it hands the focus to a card, the arrows walk every row (those out of
// view too, whose cards are built as they are reached), Enter opens the one in focus, the cards built anew
// for the narrower column beside the opened panel keep it, and Tab walks the card's own controls and then
// leaves the column instead of walking every card, which stand last in the window's order.
void TestDeliveriesScreen::keyboardWalksTheCards()
{
    m_tasks = {};
    for (qint64 id = 1; id <= 40; ++id)
        m_tasks.append(taskJson(id, u"paid"_s, 0, 0, 10'000));
    DeliveriesScreen *screen = open();
    m_nav->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_nav.get()));
    TaskCardList *list = screen->column(DTab::external)->list();
    QTRY_VERIFY(!list->cards().isEmpty());
    const QList<DeskTask> order = shownIn(screen, DTab::external);
    QCOMPARE(order.size(), 40);

    list->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusedTask(), order.first().id);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(focusedTask(), order.at(1).id);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(focusedTask(), order.last().id);
    QVERIFY(cardTop(list, order.last().id));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    const qint64 current = order.at(38).id;
    QCOMPARE(focusedTask(), current);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(shownPanel(screen));
    QTRY_COMPARE(focusedTask(), current);

    // The copyable number on the card is the next stop, then the column is left.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *onCard = QApplication::focusWidget();
    QVERIFY(onCard && !qobject_cast<TaskCard *>(onCard) && list->isAncestorOf(onCard));
    QTest::keyClick(onCard, Qt::Key_Tab);
    QVERIFY(!list->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(QApplication::focusWidget() != list);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTRY_COMPARE(focusedTask(), current);
}

QTEST_MAIN(TestDeliveriesScreen)
#include "tst_deliveries_screen.moc"

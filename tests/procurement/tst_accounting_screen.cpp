/*
 * Runs the accounting task list against a local server and checks what it shows after good, failed
 * and empty reads, under a search and after a deletion. The list answer is built from m_tasks at
 * the moment of each request, so a test changes that array and then causes a reload to see the new
 * state. init() prepares the session, navigator and answer before each test, and open() returns
 * the screen once its first load has ended. The server lives for the whole run, so answers set by
 * one test stay until they are replaced.
 */
#include "core/net/reply_failure.h"
#include "core/session/app_session.h"
#include "core/ui/navigator.h"
#include "procurement/accounting_screen.h"
#include "procurement/task_card.h"
#include "procurement/task_card_list.h"
#include "procurement/task_column.h"
#include "support/click_button.h"
#include "support/failure_modes.h"
#include "support/right_click.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "task_card_seam.h"
#include "tasks/quick_panel.h"
#include "tasks/task_search_button.h"
#include "tasks/task_search_panel.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using CardSeam = TaskCard::TestSeam;
using Answer = LocalServer::Answer;

// Defines the type nested in the screen, which gives it access to the screen's private members;
// open() polls it to learn when loading has ended.
struct AccountingScreen::TestSeam
{
    static bool isLoading(const AccountingScreen &screen) { return screen.reading(); }
};

namespace {

const auto kMe = u"finance@quilmo.local"_s;

// The number shown is derived from the id: task 1 gets 1001.
QJsonObject taskJson(qint64 id, const QString &status, const QString &title)
{
    return QJsonObject{
        {u"id"_s, id}, {u"quilmoNum"_s, 1000 + id}, {u"title"_s, title}, {u"status"_s, status}};
}

// Visibility is judged relative to the screen, so a panel counts unless it or a parent below the
// screen is hidden. Returns null when there is none.
QuickPanel *shownPanel(QWidget *screen)
{
    for (QuickPanel *candidate : screen->findChildren<QuickPanel *>())
        if (candidate->isVisibleTo(screen))
            return candidate;
    return nullptr;
}

// Searches the windows of the whole application, so a dialog is found whatever its parent. Null
// means that none is visible yet.
QDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Answers the deletion question on screen.
void confirmDeletion()
{
    QDialog *dialog = nullptr;
    // The assignment sits inside the retried condition, so each poll searches again until the
    // dialog appears.
    QTRY_VERIFY((dialog = openDialog()));
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == u"Удалить"_s) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    // This leaves only the helper: the test is marked as failed, but its caller goes on.
    QFAIL("no confirming button");
}

} // namespace

class TestAccountingScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init();
    void cleanup();
    void listsEverything();
    void failures();
    void searchKeepsSelection();
    void deleteSelected();

private:
    AccountingScreen *open();

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<Navigator> m_nav;
    QJsonArray m_tasks;
};

void TestAccountingScreen::init()
{
    AppSession::reset();
    AppSession::email = kMe;
    m_nav = std::make_unique<Navigator>();
    m_nav->resize(1500, 800);
    m_tasks = QJsonArray{taskJson(1, u"in_work"_s, u"Лист"_s), taskJson(2, u"cancelled"_s, u"Труба"_s),
                         taskJson(3, u"supply_done"_s, u"Болты"_s)};
    // Captures the fixture rather than a copy of the tasks, so later changes to m_tasks reach the
    // next read.
    m_env->server.on("GET", u"/supply/accounting"_s, [this](const LocalServer::Request &) {
        return okAnswer(QJsonObject{{u"tasks"_s, m_tasks}});
    });
}

void TestAccountingScreen::cleanup()
{
    // The navigator is destroyed before the session it ran under is reset.
    m_nav.reset();
    AppSession::reset();
}

AccountingScreen *TestAccountingScreen::open()
{
    auto *screen = new AccountingScreen(kMe);
    m_nav->push(screen);
    m_nav->show();
    // qFail() records the failure without returning, so the caller still gets a valid screen.
    if (!QTest::qWaitFor([screen] { return !AccountingScreen::TestSeam::isLoading(*screen); },
                         TestTime::ceilingMs()))
        QTest::qFail("the first load did not finish", __FILE__, __LINE__);
    return screen;
}

void TestAccountingScreen::listsEverything()
{
    AccountingScreen *screen = open();
    QCOMPARE(screen->column()->shownCount(), 3);
    const QList<TaskCard *> cards = screen->column()->list()->cards();
    QCOMPARE(cards.size(), 3);
    // Archived cards are faded; without the delete right a cancelled card has no menu at all.
    QVERIFY(!CardSeam::isDimmed(*cards.at(0)));
    QVERIFY(CardSeam::isDimmed(*cards.at(1)));
    QVERIFY(!rightClickMenu(cards.at(1)));
    QCOMPARE(CardSeam::menuEntries(*cards.at(0)).size(), 1);
    QCOMPARE(screen->column()->findChild<QLabel *>(u"count"_s)->text(), u"3"_s);
    QVERIFY(screen->findChild<QWidget *>(u"viewOnly"_s));
}

void TestAccountingScreen::failures()
{
    // Replaces the answer set by init() before the screen opens, so that the very first load
    // fails.
    m_env->server.on("GET", u"/supply/accounting"_s, Answer::raw("<html>", "text/html", 502));
    AccountingScreen *screen = open();
    TaskColumn *column = screen->column();
    QVERIFY(screen->isFailed());
    QVERIFY(column->findChild<QWidget *>(u"offline"_s)->isVisibleTo(column));
    // An error page came from the server: no lost connection, and an answer that does not read.
    QCOMPARE(column->list()->emptyText(),
             u"Не удалось загрузить список.\n"_s + QString::fromUtf8(Api::kUnreadable));
    QCOMPARE(column->findChild<QLabel *>(u"count"_s)->text(), u"0"_s);

    // Restores the good answer and makes a new navigator; the screen and column from the failed
    // load are not used after this.
    init();
    screen = open();
    QCOMPARE(screen->tasks().size(), 3);
    // A later failure keeps the tasks and marks the heading; the next success clears the mark.
    m_env->server.failNext(u"/supply/accounting"_s);
    QVERIFY(clickButton(screen, u"refresh"_s));
    // The flag was false after the good load, so waiting for it to turn proves that this refresh
    // has ended.
    QTRY_VERIFY_WITH_TIMEOUT(screen->isFailed(), TestTime::ceilingMs());
    QCOMPARE(screen->tasks().size(), 3);
    QVERIFY(screen->column()->findChild<QWidget *>(u"offline"_s)->isVisibleTo(screen->column()));
    QVERIFY(clickButton(screen, u"refresh"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isFailed(), TestTime::ceilingMs());
    m_tasks = {};
    QVERIFY(clickButton(screen, u"refresh"_s));
    QTRY_COMPARE_WITH_TIMEOUT(screen->column()->list()->emptyText(), u"Задач пока нет"_s,
                              TestTime::ceilingMs());
}

void TestAccountingScreen::searchKeepsSelection()
{
    AccountingScreen *screen = open();
    QTest::mouseClick(screen->column()->list()->cards().at(0), Qt::LeftButton, {}, QPoint(300, 60));
    QCOMPARE(screen->selectedId(), 1);
    QuickPanel *panel = shownPanel(screen);
    QVERIFY(panel);
    // Always read-only, whatever the session may do.
    QVERIFY(panel->access().readOnly);
    QVERIFY(!panel->access().allowToPlan);
    QVERIFY(!panel->access().canEditDocs);

    screen->findChild<TaskSearchButton *>()->click();
    auto *search = screen->findChild<TaskSearchPanel *>();
    QVERIFY(search);
    QLineEdit *title = search->input(u"title"_s);
    title->setText(u"Болты"_s);
    // setText() does not emit textEdited, so the signal of a typing user is sent by hand.
    Q_EMIT title->textEdited(title->text());
    // Only task 3 matches, so the selected task 1 leaves the list while its selection and panel
    // stay.
    QTRY_COMPARE(screen->column()->shownCount(), 1);
    QCOMPARE(screen->selectedId(), 1);
    QCOMPARE(shownPanel(screen), panel);

    title->setText(u"нет такого"_s);
    Q_EMIT title->textEdited(title->text());
    QTRY_COMPARE(screen->column()->shownCount(), 0);
    QCOMPARE(screen->column()->list()->emptyText(), u"По условиям поиска ничего не найдено"_s);
}

void TestAccountingScreen::deleteSelected()
{
    // Set after init() has reset the session and before the screen is opened; cleanup() resets it
    // again.
    AppSession::canDeleteTasks = true;
    m_env->server.on("POST", u"/desk/task/1/delete"_s, [this](const LocalServer::Request &) {
        // Index 0 is task 1, so the next read returns the two others.
        m_tasks.removeAt(0);
        return okAnswer();
    });
    AccountingScreen *screen = open();
    screen->select(1);
    QVERIFY(shownPanel(screen));
    TaskCard *card = screen->column()->list()->cards().at(0);
    QCOMPARE(CardSeam::menuEntries(*card).last().text, u"Удалить задачу"_s);
    QMenu *menu = rightClickMenu(card);
    QVERIFY(menu);
    menu->actions().last()->trigger();
    menu->close();
    confirmDeletion();
    QTRY_COMPARE(screen->tasks().size(), 2);
    // 0 stands for no selection once the selected task is gone.
    QCOMPARE(screen->selectedId(), 0);
    QTRY_VERIFY(!shownPanel(screen));
}

QTEST_MAIN(TestAccountingScreen)
#include "tst_accounting_screen.moc"

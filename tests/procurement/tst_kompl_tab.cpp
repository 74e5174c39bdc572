/*
 * Drives KomplTab as a user would, by clicking cards and their buttons, against a local server.
 * Opening the tab loads the task list; unfolding a card reads its project's composition, printing
 * needs that composition, and accepting posts to the server and may load the list again. Results
 * are checked in the visible labels, in the server's request log and, through Seam, in the tab's
 * private state. The server lives through all the tests, so init() sets its usual answers anew
 * before each one.
 */
#include "core/net/action.h"
#include "core/ui/message_bars.h"
#include "procurement/kompl_tab.h"
#include "procurement/kompl_tab_seam.h"
#include "shared/print/print_double.h"
#include "shared/print/print_platform.h"
#include "shared/print/print_registry.h"
#include "shared/print/print_registry_seam.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/stub_programs.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

using Seam = KomplTab::TestSeam;

namespace {

// Given to each tab as its user and expected back as actorEmail when a task is accepted.
const auto kMe = u"admin@quilmo.local"_s;

// The shown number is the id plus 50, so task 1 must appear as "№ 51" and a card showing the id
// instead would fail. The part count is fixed at 3 and does not depend on the composition.
QJsonObject komplTask(qint64 id, qint64 projectId, const QString &subarea)
{
    return QJsonObject{{u"id"_s, id},
                       {u"quilmoNum"_s, id + 50},
                       {u"projectId"_s, projectId},
                       {u"subarea"_s, subarea},
                       {u"title"_s, QString()},
                       {u"projectName"_s, u"Пресс"_s},
                       {u"projectCustomer"_s, u"ООО «Опт»"_s},
                       {u"partCount"_s, 3},
                       {u"komplState"_s, u"sent"_s}};
}

// The position also serves as the id and as the end of the designation, so a part can be
// recognised by pp alone.
QJsonObject part(const QString &pp, const QString &stages, double qty, const QString &name = u"Косынка"_s)
{
    return QJsonObject{
        {u"id"_s, pp.toInt()}, {u"pp"_s, pp},        {u"name"_s, name},    {u"designation"_s, u"РМ-"_s + pp},
        {u"qty"_s, qty},       {u"unit"_s, u"шт"_s}, {u"stages"_s, stages}};
}

// Joins the texts of the visible labels in the order the widget lists its children. Tests look for
// runs such as "СОСТАВ|позиций 3", so they check that labels stand next to each other as well as
// what they say.
QString labelTexts(QWidget *widget)
{
    QStringList texts;
    for (QLabel *label : widget->findChildren<QLabel *>())
        if (label->isVisibleTo(widget) && !label->text().isEmpty())
            texts << label->text();
    return texts.join(u'|');
}

// The card of a task as the tab shows it now (every change builds the cards anew).
QFrame *cardOf(KomplTab *tab, qint64 taskId)
{
    // Hidden cards are passed over. Callers look the card up again before each click, since a
    // pointer kept across a rebuild may no longer be the card on screen.
    for (QFrame *card : tab->findChildren<QFrame *>(u"komplCard"_s))
        if (card->isVisibleTo(tab) && card->property("taskId").toLongLong() == taskId)
            return card;
    return nullptr;
}

// Clicks the top line of the task's card, as the user folds or unfolds it, and waits until the card has
// turned and, when `settle`, until the composition read it started has ended.
bool toggleCard(KomplTab *tab, qint64 taskId, bool settle = true)
{
    QFrame *card = cardOf(tab, taskId);
    if (!card)
        return false;
    // Taken before the click, because the wait below looks for a change from it.
    const bool wasOpen = Seam::isOpen(*tab, taskId);
    QTest::mouseClick(card->findChild<QFrame *>(u"komplTop"_s), Qt::LeftButton);
    // Asks the tab by task id and leaves the card pointer alone: the click itself may have
    // replaced the card.
    return QTest::qWaitFor(
        [&] { return Seam::isOpen(*tab, taskId) != wasOpen && (!settle || !Seam::isReading(*tab, taskId)); },
        TestTime::ceilingMs());
}

// Clicks one of the card's buttons ("komplPrint", "komplAccept").
bool clickCardButton(KomplTab *tab, qint64 taskId, const QString &name)
{
    QFrame *card = cardOf(tab, taskId);
    auto *button = card ? card->findChild<QPushButton *>(name) : nullptr;
    if (!button)
        return false;
    // True means that a click was sent, not that the button acted on it; a disabled button ignores
    // it.
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Empty when no message bar is up, so it can be polled while a message is awaited.
QString shownMessage(KomplTab *tab)
{
    MessageBar *bar = MessageBars::of(tab).current();
    return bar ? bar->message() : QString();
}

// The project of task 1: two parts kitting takes (one a waterjet part), one it does not.
QJsonObject project1()
{
    // Has no name or position, and a quantity that is not a number. Its stage still brings it into
    // the kitting list, where it counts as a position and adds 0 to the total.
    const QJsonObject odd{{u"id"_s, 9}, {u"qty"_s, u"abc"_s}, {u"stages"_s, u"ПЛАЗМА"_s}};
    return QJsonObject{
        {u"ok"_s, true},
        {u"items"_s, QJsonArray{part(u"1"_s, u"ЛАЗЕР;ГИБКА"_s, 2), part(u"2"_s, u"ГДРБРЗВ"_s, 0.5),
                                part(u"3"_s, u"СВАРКА"_s, 4), odd}}};
}

} // namespace

class TestKomplTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init();
    void cleanup();
    void listAndFailedReload();
    void unfoldsAndShowsComposition();
    void twoQuickClicks();
    void failedCompositionReadsAgain();
    void printing();
    void printingWithoutBrowser();
    void acceptance_data();
    void acceptance();

private:
    KomplTab *open();

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<KomplTab> m_tab;
    // Read by the server's handler at each request, so a test can change the list before it opens
    // or reloads the tab.
    QJsonArray m_tasks;
    // -1 means the tab has not reported a count yet, which keeps that apart from a reported 0.
    int m_count = -1;
};

// Also called in the middle of a test, to bring the two usual tasks back. Both belong to project
// 10 and differ in sub-area, so one composition yields different parts for each.
void TestKomplTab::init()
{
    m_tasks = QJsonArray{komplTask(1, 10, u"main"_s), komplTask(2, 10, u"hydro"_s)};
    m_env->server.on("GET", u"/prod/kompl"_s, [this](const LocalServer::Request &) {
        return okAnswer({{u"tasks"_s, m_tasks}});
    });
    m_env->server.on("GET", u"/prod/project/10"_s, Answer::json(project1()));
    m_count = -1;
}

void TestKomplTab::cleanup()
{
    // A dialog left open by a failed test is closed first, while the tab it may belong to still
    // exists.
    if (QDialog *dialog = shownDialog())
        dialog->reject();
    m_tab.reset();
}

// Opens a new tab in place of the last one and returns after a completed load of the list. The
// pointer is valid until the next open() or cleanup().
KomplTab *TestKomplTab::open()
{
    m_tab = std::make_unique<KomplTab>(kMe, [this](int count) { m_count = count; });
    m_tab->resize(1200, 700);
    m_tab->show();
    await(m_tab->_loadKompl());
    return m_tab.get();
}

void TestKomplTab::listAndFailedReload()
{
    m_tasks = {};
    KomplTab *tab = open();
    QCOMPARE(m_count, 0);
    QVERIFY(labelTexts(tab).contains(u"На комплектации пусто"_s));

    // Also sets the count back to -1, so the 2 below has to come from the new tab.
    init();
    tab = open();
    QCOMPARE(m_count, 2);
    QCOMPARE(tab->findChildren<QFrame *>(u"komplCard"_s).size(), 2);
    const QString card = labelTexts(tab->findChildren<QFrame *>(u"komplCard"_s).first());
    QVERIFY2(card.contains(u"№ 51|УЧАСТОК ТЕРМИЧЕСКОЙ ОБРАБОТКИ|Пресс|деталей 3   ·   ООО «Опт»"_s),
             qPrintable(card));

    // A blip on a reload keeps the list shown.
    for (const Answer &failure :
         {Answer::raw("<html>", "text/html", 500), okAnswer({{u"tasks"_s, QJsonObject{}}})}) {
        // One failure is a server error page, the other a good answer whose tasks are an object
        // and not an array; neither may be taken for an empty list.
        m_env->server.on("GET", u"/prod/kompl"_s, failure);
        await(tab->_loadKompl());
        QCOMPARE(Seam::tasks(*tab).size(), 2);
        QCOMPARE(m_count, 2);
        QVERIFY(!labelTexts(tab).contains(u"На комплектации пусто"_s));
    }
}

void TestKomplTab::unfoldsAndShowsComposition()
{
    KomplTab *tab = open();
    QVERIFY(toggleCard(tab, 1));
    QVERIFY(Seam::isOpen(*tab, 1));
    // The main sub-area takes every cut or bent part, the part without a route stage of those not.
    QCOMPARE(Seam::items(*tab, 1)->size(), 3);
    QTableView *view = Seam::partsView(*tab, 1);
    QVERIFY(view);
    QCOMPARE(view->model()->rowCount(), 3);
    // The pieces add up as 2 + 0.5 + 0 = 2.5.
    QVERIFY(labelTexts(tab).contains(u"СОСТАВ|позиций 3   ·   штук 2.5"_s));
    QCOMPARE(view->model()->index(2, 3).data().toString(), u"0"_s); // "abc" reads 0, drawn without a unit

    // The waterjet task of the same project takes only its own sub-area's parts.
    QVERIFY(toggleCard(tab, 2));
    QCOMPARE(Seam::items(*tab, 2)->size(), 1);
    QCOMPARE(Seam::items(*tab, 2)->first().pp, u"2"_s);

    // Folding removes the table itself, not only its visibility.
    QVERIFY(toggleCard(tab, 1));
    QVERIFY(!Seam::isOpen(*tab, 1));
    QVERIFY(!Seam::partsView(*tab, 1));
}

// Unfolds, folds and unfolds a card around one slow read. Folding does not drop the read: its
// result is kept for the folded card, and the next unfolding uses it without asking again.
void TestKomplTab::twoQuickClicks()
{
    m_env->server.on("GET", u"/prod/project/10"_s, Answer::json(project1()).held(u"read"_s));
    KomplTab *tab = open();
    m_env->server.clearRequests();
    // Does not wait for the read, which cannot end while the server holds the answer.
    QVERIFY(toggleCard(tab, 1, false));
    QVERIFY(Seam::isReading(*tab, 1));
    QVERIFY(labelTexts(tab).contains(u"Читаю состав…"_s));
    QVERIFY(toggleCard(tab, 1, false)); // folds at once
    QVERIFY(!Seam::isOpen(*tab, 1));
    // Makes sure the request has reached the server, so that the release has an answer to send.
    QTRY_COMPARE(m_env->server.heldCount(u"read"_s), 1);
    m_env->server.release(u"read"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!Seam::isReading(*tab, 1), TestTime::ceilingMs());
    QCOMPARE(Seam::items(*tab, 1)->size(), 3);
    QVERIFY(toggleCard(tab, 1));
    QVERIFY(Seam::partsView(*tab, 1));
    QCOMPARE(m_env->server.requestsTo(u"/prod/project/10"_s).size(), 1);
}

void TestKomplTab::failedCompositionReadsAgain()
{
    m_env->server.on("GET", u"/prod/project/10"_s, Answer::raw("<html>", "text/html", 502));
    KomplTab *tab = open();
    QVERIFY(toggleCard(tab, 1));
    // A failed read leaves no composition, as opposed to an empty one. That difference is what
    // makes the next unfolding read again.
    QVERIFY(!Seam::items(*tab, 1));
    QVERIFY(labelTexts(tab).contains(u"Сервер прислал ответ, который не удалось прочитать."_s));
    m_env->server.on("GET", u"/prod/project/10"_s, Answer::json(project1()));
    QVERIFY(toggleCard(tab, 1)); // folds
    QVERIFY(toggleCard(tab, 1)); // unfolds and reads again
    QCOMPARE(Seam::items(*tab, 1)->size(), 3);
}

void TestKomplTab::printing()
{
    PrintDoubleScope scope;
    // The only part of this project is welding, which kitting does not take, so task 3 has a
    // composition but no rows to print.
    m_env->server.on("GET", u"/prod/project/20"_s,
                     okAnswer({{u"items"_s, QJsonArray{part(u"1"_s, u"СВАРКА"_s, 1)}}}));
    m_tasks << komplTask(3, 20, u"main"_s);
    KomplTab *tab = open();
    // A folded card never unfolded: unfolded, read and printed.
    QVERIFY(clickCardButton(tab, 1, u"komplPrint"_s));
    // One click leads through unfolding, reading and writing the page; the recorded opening marks
    // the end of that chain.
    QTRY_COMPARE_WITH_TIMEOUT(scope.platform->opened.size(), 1, TestTime::ceilingMs());
    QVERIFY(Seam::isOpen(*tab, 1));
    // The registry is handed over as a local file, so its text can be read back from the address
    // that was opened.
    QFile printed(scope.platform->opened.first().toLocalFile());
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(printed.readAll());
    QVERIFY(
        html.contains(u"№ 51   ·   Внутренние поставки · комплектация   ·   ООО «Опт»"_s.toHtmlEscaped()));
    QVERIFY(html.contains(u"Пресс"_s));

    // A task with no kitting rows prints nothing.
    QVERIFY(clickCardButton(tab, 3, u"komplPrint"_s));
    QTRY_COMPARE_WITH_TIMEOUT(shownMessage(tab), u"По этой задаче строк не нашлось."_s,
                              TestTime::ceilingMs());
    // Still the one opening from task 1.
    QCOMPARE(scope.platform->opened.size(), 1);
    QCOMPARE(MessageBars::of(tab).durationMs(), 4000);

    // A card unfolded while its composition is still read folds instead, and prints nothing.
    m_env->server.on("GET", u"/prod/project/10"_s, Answer::json(project1()).held(u"slow"_s));
    // Task 1 has already read the same project, yet task 2 reads it for itself: compositions are
    // kept by task, not by project.
    QVERIFY(toggleCard(tab, 2, false));
    QVERIFY(Seam::isReading(*tab, 2));
    QVERIFY(clickCardButton(tab, 2, u"komplPrint"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!Seam::isOpen(*tab, 2), TestTime::ceilingMs());
    QTRY_COMPARE_WITH_TIMEOUT(m_env->server.heldCount(u"slow"_s), 1, TestTime::ceilingMs());
    m_env->server.release(u"slow"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!Seam::isReading(*tab, 2), TestTime::ceilingMs());
    // The composition arrives after the card was folded, and its arrival must not start the print
    // that was asked for earlier.
    QCOMPARE(scope.platform->opened.size(), 1);
}

// A machine with no program for the registry's page: the dialog stays and says the system did not open it,
// instead of closing as if the browser had it.
void TestKomplTab::printingWithoutBrowser()
{
#ifdef Q_OS_WIN
    QSKIP("the shell answers on Windows");
#endif
    PrintPlatform::install(nullptr);
    StubPrograms programs;
    QVERIFY(programs.add(u"xdg-open"_s, "echo 'xdg-open: no method available for opening' >&2; exit 3"));
    KomplTab *tab = open();
    QVERIFY(clickCardButton(tab, 1, u"komplPrint"_s));
    PrintRegistryDialog *dialog = nullptr;
    // The dialog appears only once the composition has been read, so each try looks for it again;
    // the assignment comes first, so the error text is asked only of a dialog that was found.
    QTRY_VERIFY_WITH_TIMEOUT((dialog = tab->findChild<PrintRegistryDialog *>()) &&
                                 !dialog->errorText().isEmpty(),
                             TestTime::ceilingMs());
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->errorText().startsWith(u"Не удалось подготовить реестр.\nСистема не открыла файл "_s));
    QVERIFY(dialog->findChild<QLabel *>(u"error"_s)->isVisible());
    // The page stays on disk after the failed opening. Its path is asked while the dialog is still
    // up, and the test removes the file itself.
    QFile::remove(PrintRegistryDialog::TestSeam::writtenPath(*dialog));
    dialog->reject();
}

void TestKomplTab::acceptance_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("accepted") << okAnswer() << QString();
    QTest::newRow("not sent") << refusal(u"not_sent"_s) << u"Эта задача не передавалась на комплектацию."_s;
    // An answer that does not read says nothing of what the server did: the kitting list is read again.
    QTest::newRow("html page") << Answer::raw("<html>", "text/html", 502)
                               << QString::fromUtf8(Api::kActionNotDone);
}

void TestKomplTab::acceptance()
{
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    // The delay leaves a moment in which the request is under way; with an instant answer the busy
    // state below could pass unseen.
    m_env->server.on("POST", u"/prod/task/kompl"_s, answer.after(std::chrono::milliseconds(50)));
    KomplTab *tab = open();
    // Opening the tab has already loaded the list, so later loads are counted from here.
    const int loads = int(m_env->server.requestsTo(u"/prod/kompl"_s).size());
    QVERIFY(clickCardButton(tab, 2, u"komplAccept"_s));
    QTRY_VERIFY_WITH_TIMEOUT(Seam::isAccepting(*tab), TestTime::ceilingMs());
    // While one task is being accepted the buttons on all cards are off, not just on the card that
    // was clicked.
    for (QPushButton *button : tab->findChildren<QPushButton *>(u"komplAccept"_s))
        QVERIFY(!button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!Seam::isAccepting(*tab), TestTime::ceilingMs());
    QCOMPARE(m_env->server.lastRequest(u"/prod/task/kompl"_s)->json(),
             (QJsonObject{{u"taskId"_s, 2}, {u"action"_s, u"accept"_s}, {u"actorEmail"_s, kMe}}));
    if (message.isEmpty()) {
        // A success reloads the list exactly once. The reload starts after the accepting has
        // ended, so it is awaited.
        QTRY_COMPARE(int(m_env->server.requestsTo(u"/prod/kompl"_s).size()), loads + 1);
    } else {
        QVERIFY(MessageBars::of(tab).current());
        QCOMPARE(MessageBars::of(tab).current()->message(), message);
        // A refusal reads nothing again; an unread answer settles by reading the list.
        const int reads = int(m_env->server.requestsTo(u"/prod/kompl"_s).size());
        if (message == QString::fromUtf8(Api::kActionNotDone))
            QVERIFY(reads > loads);
        else
            QCOMPARE(reads, loads);
    }
}

QTEST_MAIN(TestKomplTab)
#include "tst_kompl_tab.moc"

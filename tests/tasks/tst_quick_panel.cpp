/*
 * Runs the task side panel against a local server and checks what it shows, when it reloads and
 * when it tells its owner of a change. Most cases build the panel through open(), which waits for
 * the first load and then empties the server's request record, so later counts cover only the
 * case's own requests. Cases about the first load itself build the panel by hand. The owner's
 * three callbacks raise counters that init() sets back to zero. Server answers are replaced by
 * path during a case, so a new answer has to be registered before the step that makes the panel
 * ask again.
 */
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/success_dialog.h"
#include "core/ui/theme.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "task_chat_seam.h"
#include "task_detail_fixture.h"
#include "tasks/quick_panel.h"
#include "tasks/task_chat.h"
#include "tasks/to_plan_dialog.h"

#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets firstLoadSaysWhatFailed_data() keep a whole server answer in a table column.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kTask7 = u"/desk/task/7"_s;
const auto kTask8 = u"/desk/task/8"_s;

// Texts come in findChildren() order. onChanged() leans on the same order when it clicks the first
// button to take the task and the last one to plan it.
QStringList routeTexts(const QWidget *root)
{
    QStringList texts;
    for (const QPushButton *button : root->findChildren<QPushButton *>(u"routeButton"_s))
        texts << button->text();
    return texts;
}

} // namespace

class TestQuickPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rowsInOneColumn();
    void pushedEventReloadsSilently();
    void failedSilentReloadKeepsTheTask();
    void switchDropsTheOldAnswer();
    void headerButtonsWhileLoading();
    void firstLoadSaysWhatFailed_data();
    void firstLoadSaysWhatFailed();
    void onChanged_data();
    void onChanged();

private:
    QuickPanel *open(QJsonObject answer = TaskFixture::detail(7));

    TestEnv env{2s};
    std::unique_ptr<QuickPanel> panel;
    // Raised by the panel's callbacks; init() runs before every table row too, so each row counts
    // from zero.
    int changes = 0;
    int closes = 0;
    int opens = 0;
};

void TestQuickPanel::initTestCase()
{
    Theme::apply(*qApp);
    // Registered once for all cases, since clearRequests() empties the record of requests and
    // leaves the answers in place.
    env.server.on("POST", u"/notifications/read"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
}

void TestQuickPanel::init()
{
    // The session is static state shared by all cases, so it is reset before the login is set.
    AppSession::reset();
    AppSession::email = TaskFixture::kBuyer;
    changes = closes = opens = 0;
    // Only switchDropsTheOldAnswer() moves on to task 8, and its title differs from every title
    // used for task 7.
    env.server.on("GET", kTask8, Answer::json(TaskFixture::detail(8, {{u"title"_s, u"Восьмая"_s}})));
}

void TestQuickPanel::cleanup()
{
    // The panel goes after each case, so it can't react to a later case's events or raise its
    // counters.
    panel.reset();
}

// Loads task 7 with `answer` and gives the panel, or null when a wait runs out, which is why
// callers wrap it in QVERIFY. If the load left no task, nothing is marked read and the second wait
// is skipped.
QuickPanel *TestQuickPanel::open(QJsonObject answer)
{
    env.server.on("GET", kTask7, Answer::json(answer));
    panel = std::make_unique<QuickPanel>(
        7, TaskFixture::kBuyer, [this] { ++closes; }, [this] { ++opens; }, [this] { ++changes; },
        QuickPanelOptions{.canDeleteMessages = true, .allowToPlan = true, .numberCopyable = true});
    panel->resize(420, 900);
    panel->show();
    if (!QTest::qWaitFor([&] { return !TaskHost::TestSeam::isLoading(*panel); }, TestTime::ceilingMs()))
        return nullptr;
    // The shown task is marked read on a connection of its own: it must land before the requests are cleared,
    // or it would count as one of the test's.
    if (panel->detail() &&
        !QTest::qWaitFor([&] { return !env.server.requestsTo(u"/notifications/read"_s).isEmpty(); },
                         TestTime::ceilingMs()))
        return nullptr;
    env.server.clearRequests();
    return panel.get();
}

void TestQuickPanel::rowsInOneColumn()
{
    // The status and state chosen here are what the two route buttons checked below go with; the
    // sums are plain numbers that the panel has to format.
    QVERIFY(open(TaskFixture::detail(7, {{u"logiState"_s, u"pool"_s},
                                         {u"status"_s, u"need_extra_pay"_s},
                                         {u"currency"_s, u"USD"_s},
                                         {u"summaScheta"_s, 10000},
                                         {u"summaKOplate"_s, 8500}})));
    QStringList labels;
    QHash<QString, QString> values;
    // Each row carries its label and value as properties, so the case does not depend on how a row
    // is laid out.
    for (const QWidget *row : panel->findChildren<QWidget *>(u"row"_s)) {
        labels << row->property("label").toString();
        values.insert(labels.last(), row->property("valueText").toString());
    }
    QCOMPARE(labels.first(), u"Статус"_s);
    // The sums in the invoice's own currency.
    QCOMPARE(values.value(u"Сумма счёта"_s), u"10 000,00 $"_s);
    QCOMPARE(values.value(u"К оплате"_s), u"8 500,00 $"_s);
    QVERIFY(!panel->findChild<QWidget *>(u"participants"_s));
    QVERIFY(!panel->findChild<QWidget *>(u"history"_s));
    QCOMPARE(routeTexts(panel.get()), (QStringList{u"Вновь взять в работу"_s, u"Отправить в план оплат"_s}));
    // Asks whether the chat would show inside the panel, which does not depend on the panel itself
    // being on screen.
    QVERIFY(panel->chat()->isVisibleTo(panel.get()));
    QCOMPARE(panel->chat()->input()->placeholderText(), u"Написать сообщение…   (Enter — отправить)"_s);
    // The task's id is 7 while the chip reads 1007: the number shown to people is not the id used
    // in the paths.
    QCOMPARE(panel->findChild<QLabel *>(u"numberChip"_s)->text(), u"№1007"_s);
}

void TestQuickPanel::pushedEventReloadsSilently()
{
    QVERIFY(open());
    Realtime::start(TaskFixture::kBuyer);
    // An event pushed before the socket is up would reach nobody, so the connection comes first.
    QTRY_VERIFY(env.server.socketCount() > 0);
    // The new title can only come from the second read, so seeing it proves that the reload was
    // drawn.
    env.server.on("GET", kTask7, Answer::json(TaskFixture::detail(7, {{u"title"_s, u"Обновлена"_s}})));
    env.server.clearRequests();
    env.server.pushEvent(u"desk-updated"_s);
    QTRY_COMPARE(env.server.requestsTo(kTask7).size(), 1);
    QVERIFY(!TaskHost::TestSeam::isLoading(*panel)); // no progress indicator on a silent reload
    QTRY_COMPARE(panel->detail()->task.title, u"Обновлена"_s);
    // The change callback is for changes made in the panel; a reload set off from outside must not
    // raise it.
    QCOMPARE(changes, 0);
    // Waits for the connection to end, so that it does not run on into the next case.
    await(Realtime::stop());
}

void TestQuickPanel::failedSilentReloadKeepsTheTask()
{
    QVERIFY(open());
    env.server.on("GET", kTask7, Answer::raw("down", "text/plain", 503));
    // Bumping the revision makes the panel reload with no realtime connection at all.
    Realtime::supplyRev.bump();
    QTRY_COMPARE(env.server.requestsTo(kTask7).size(), 1);
    // The request counted above shows only that a reload was sent. Awaiting a silent load of the
    // case's own gives a point at which a failed answer has surely been handled.
    await(panel->load(true));
    QCOMPARE(panel->detail()->task.title, u"Подшипники 6205"_s);
    QVERIFY(!panel->findChild<QLabel *>(u"notFound"_s));
    // A plain reload that fails keeps it too.
    await(panel->load());
    QVERIFY(panel->detail().has_value());
}

void TestQuickPanel::switchDropsTheOldAnswer()
{
    QVERIFY(open());
    // The answer is held on the server until released by name, so the old load is still open when
    // the panel moves on.
    env.server.on("GET", kTask7,
                  Answer::json(TaskFixture::detail(7, {{u"title"_s, u"старая"_s}})).held(u"stale"_s));
    // The running load is kept, not awaited: waiting here would never end, as its answer is held.
    auto stale = panel->load();
    panel->setTaskId(8);
    QVERIFY(TaskHost::TestSeam::isLoading(*panel)); // the indicator at once, not the previous task
    QVERIFY(!panel->detail());
    // The panel has no task while it loads, so each poll checks for one before reading the title.
    QTRY_COMPARE(panel->detail() ? panel->detail()->task.title : QString(), u"Восьмая"_s);
    // One answer released proves that the old request was really waiting and had not simply been
    // lost.
    QCOMPARE(env.server.release(u"stale"_s), 1);
    // The old load has to run to its end first; only then does the unchanged title show that its
    // answer was dropped.
    await(std::move(stale));
    QCOMPARE(panel->detail()->task.title, u"Восьмая"_s);
    // open() cleared the mark for task 7, so the one request left belongs to task 8; the late
    // answer must not add another.
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/read"_s).size(), 1);
    QCOMPARE(env.server.lastRequest(u"/notifications/read"_s)->json().value(u"taskId"_s).toInteger(), 8);
}

void TestQuickPanel::headerButtonsWhileLoading()
{
    // The delay keeps the panel loading long enough for the first click. open() can't be used, as
    // it returns only after the load.
    env.server.on("GET", kTask7,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_id"_s}}, 404).after(200ms));
    panel = std::make_unique<QuickPanel>(
        7, TaskFixture::kBuyer, [this] { ++closes; }, [this] { ++opens; }, [this] { ++changes; });
    panel->show();
    QVERIFY(TaskHost::TestSeam::isLoading(*panel));
    panel->findChild<QToolButton *>(u"openFull"_s)->click();
    QTRY_VERIFY(!TaskHost::TestSeam::isLoading(*panel));
    QVERIFY(panel->findChild<QLabel *>(u"notFound"_s));
    // The close button is tried after the load has failed, so both states of the header are
    // covered.
    panel->findChild<QToolButton *>(u"close"_s)->click();
    QCOMPARE(opens, 1);
    QCOMPARE(closes, 1);
}

// Only an answer that says the task is not there reads "not found"; any other failure says the read failed.
void TestQuickPanel::firstLoadSaysWhatFailed_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const QString failed = u"Не удалось загрузить задачу. "_s;
    QTest::newRow("not there") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_id"_s}}, 404)
                               << u"notFound"_s << u"Задача не найдена"_s;
    // This body is readable JSON with an error code, so the server is said to have answered with
    // an error. The 500 page below is no JSON and gets the text for an unreadable answer.
    QTest::newRow("401") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"unauthorized"_s}}, 401)
                         << u"readFailed"_s << failed + u"Сервер ответил ошибкой."_s;
    QTest::newRow("500 page") << Answer::raw("<html>500</html>", "text/html", 500) << u"readFailed"_s
                              << failed + u"Сервер прислал ответ, который не удалось прочитать."_s;
    // The status and `ok` are fine, but `chat` is a string where a list belongs, so the task can't
    // be read and the text is the same as for a broken page.
    QTest::newRow("unreadable task") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"chat"_s, u"—"_s}})
                                     << u"readFailed"_s
                                     << failed + u"Сервер прислал ответ, который не удалось прочитать."_s;
    QTest::newRow("no answer") << Answer::none() << u"readFailed"_s
                               << failed + u"Превышено время ожидания ответа сервера."_s;
}

void TestQuickPanel::firstLoadSaysWhatFailed()
{
    QFETCH(Answer, answer);
    QFETCH(QString, name);
    QFETCH(QString, text);
    // An earlier case's task marked read on its own connection must land before the record is cleared.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    env.server.clearRequests();
    env.server.on("GET", kTask7, answer);
    // Built by hand because open() clears the request record, and this case ends by looking in it
    // for a read mark.
    panel = std::make_unique<QuickPanel>(
        7, TaskFixture::kBuyer, [this] { ++closes; }, [this] { ++opens; }, [this] { ++changes; });
    panel->show();
    QTRY_VERIFY(!TaskHost::TestSeam::isLoading(*panel));
    QVERIFY(!panel->detail());
    // The two outcomes use labels with different names, so finding the label already tells a
    // missing task from a failed read.
    const QLabel *note = panel->findChild<QLabel *>(name);
    QVERIFY(note);
    QCOMPARE(note->text(), text);
    // A task that never showed leaves its notifications unread.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QVERIFY(!env.server.lastRequest(u"/notifications/read"_s));
}

void TestQuickPanel::onChanged_data()
{
    QTest::addColumn<QString>("action");
    // How often the owner must be told. Deleting a message counts as a change, sending one does
    // not.
    QTest::addColumn<int>("expected");
    QTest::newRow("take") << u"take"_s << 1;
    QTest::newRow("take refused") << u"takeRefused"_s << 0;
    QTest::newRow("message deleted") << u"delete"_s << 1;
    QTest::newRow("delete refused") << u"deleteRefused"_s << 0;
    QTest::newRow("message sent") << u"send"_s << 0;
    QTest::newRow("plan dialog cancelled") << u"planCancelled"_s << 0;
}

void TestQuickPanel::onChanged()
{
    QFETCH(QString, action);
    QFETCH(int, expected);
    QVERIFY(open(TaskFixture::detail(7, {{u"status"_s, u"need_extra_pay"_s}})));
    // `ok` is true only for the exact action, so "takeRefused" goes through the same click as
    // "take" but is refused by the server; the delete pair works likewise.
    env.server.on("POST", kTask7 + u"/take"_s, Answer::json(QJsonObject{{u"ok"_s, action == u"take"}}));
    env.server.on("POST", kTask7 + u"/chat/1/delete"_s,
                  Answer::json(QJsonObject{{u"ok"_s, action == u"delete"}}));
    env.server.on("POST", kTask7 + u"/chat"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    if (action.startsWith(u"take")) {
        panel->findChildren<QPushButton *>(u"routeButton"_s).first()->click();
        if (expected) {
            QSuccessDialog *success = nullptr;
            QTRY_VERIFY((success = shownDialog<QSuccessDialog>()));
            QCOMPARE(changes, 1); // told before the success dialog
            // The dialog is closed and seen to be gone, so that none is left open for the next
            // case.
            pressDialogButton(success, u"Готово"_s);
            QTRY_VERIFY(!shownDialog<QSuccessDialog>());
        } else {
            QTRY_COMPARE(shownToast(panel.get()), u"Не удалось. Проверьте права."_s);
        }
    } else if (action.startsWith(u"delete")) {
        // The first message has to have id 1, as the answer above is registered for
        // /chat/1/delete. Awaiting the action means the count at the end is read after the answer
        // was handled.
        await(TaskChat::TestSeam::choose(*panel->chat(), u"delete"_s, panel->detail()->chat.first()));
    } else if (action == u"send") {
        panel->chat()->input()->setPlainText(u"привет"_s);
        await(TaskChat::TestSeam::sendChat(*panel->chat()));
    } else {
        panel->findChildren<QPushButton *>(u"routeButton"_s).last()->click();
        ToPlanDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog<ToPlanDialog>()));
        dialog->reject();
        QTRY_VERIFY(!shownDialog<ToPlanDialog>());
    }
    // By now each branch has seen its action end, so a 0 here means the callback did not come, not
    // that it is still to come.
    QCOMPARE(changes, expected);
}

QTEST_MAIN(TestQuickPanel)
#include "tst_quick_panel.moc"

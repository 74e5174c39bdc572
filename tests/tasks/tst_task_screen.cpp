/*
 * Drives a real TaskScreen against a local test server and checks what the user would see: rows,
 * buttons, dialogs, toasts and the requests sent. Most cases go through open(), which sets the
 * answer for the task, builds and shows the screen, and waits until loading ends. A case then
 * swaps server answers, clicks or reloads, and polls for the outcome. The server is shared by all
 * cases and keeps its answers between them, so an answer has to be set before the action that asks
 * for it. The session is reset before each case and the screen destroyed after it.
 */
#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/session/app_session.h"
#include "core/ui/success_dialog.h"
#include "core/ui/theme.h"
#include "support/plain_text_check.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "support/typing.h"
#include "task_chat_seam.h"
#include "task_detail_fixture.h"
#include "tasks/task_chat.h"
#include "tasks/task_screen.h"

#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Whether the discussion has a column of its own.
struct TaskScreen::TestSeam
{
    // As a nested type of TaskScreen, the seam may call isWide() even if it is not public.
    static bool isWide(const TaskScreen &screen) { return screen.isWide(); }
};

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

// The same id is written out in kTaskPath and in the items path used by printAfterItemsArrive();
// the three must change together.
constexpr qint64 kId = 7;
const auto kTaskPath = u"/desk/task/7"_s;

// Collects the detail rows through the dynamic properties of the widgets named "row", not through
// their labels. If two rows share a label, the one found later replaces the earlier one.
QHash<QString, QString> rowsOf(const QWidget *screen)
{
    QHash<QString, QString> rows;
    for (const QWidget *row : screen->findChildren<QWidget *>(u"row"_s))
        rows.insert(row->property("label").toString(), row->property("valueText").toString());
    return rows;
}

// Leaves out labels that are hidden themselves or sit in a hidden parent. Visibility is asked
// relative to the window, so the result does not depend on the window being on screen.
QStringList visibleTexts(const QWidget *root, const QString &name)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>(name)) {
        if (label->isVisibleTo(root->window()))
            texts << label->text();
    }
    return texts;
}

// Keeps the order in which the buttons are found, so comparing with a list checks their order as
// well as their texts. Hidden buttons are included.
QStringList buttonTexts(const QWidget *root, const QString &name)
{
    QStringList texts;
    for (const QPushButton *button : root->findChildren<QPushButton *>(name))
        texts << button->text();
    return texts;
}

// Whether the button's label is drawn dark on its ground: nothing inside its rounded edge is lighter than the
// ground, and some of it (the text and the icon) is near black.
bool drawnDarkOnItsGround(QPushButton *button)
{
    const QImage image = button->grab().toImage();
    // Cuts 10 pixels off the sides and 6 off the top and bottom, so that the rounded corners and
    // whatever shows behind them are not measured.
    const QRect inside = image.rect().adjusted(10, 6, -10, -6);
    // The corner of the inset area stands for the ground colour, so the label and icon must not
    // reach it.
    const int ground = qGray(image.pixel(inside.topLeft()));
    int darkest = 255;
    int lightest = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            darkest = std::min(darkest, gray);
            lightest = std::max(lightest, gray);
        }
    }
    // Eight gray levels are allowed for small differences in the ground. With a ground of 180, a
    // pixel of 188 passes, while white text at 255 fails the first half; mid-gray text at 90 fails
    // the second.
    return lightest <= ground + 8 && darkest < 40;
}

} // namespace

// QTest calls initTestCase() once, and init() and cleanup() around each case, which for the
// table-driven slots means around each row. Hence each row gets a fresh session and screen but the
// same server.
class TestTaskScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void detailRows_data();
    void detailRows();
    void serverTextIsPlain();
    void actions_data();
    void actions();
    void takeSucceeds();
    void takeRefused();
    void takeIsOutOnceAndReadBack();
    void olderAnswerIsDropped();
    void failedReloadKeepsTheCard();
    void firstLoadFailing();
    void printAfterItemsArrive();
    void resizeKeepsTheChatInput();

private:
    // Returns null when loading does not end in time, so callers wrap it in QVERIFY. The pointer
    // is only borrowed: the member `screen` owns the widget, and a second call replaces it.
    TaskScreen *open(QJsonObject answer, bool observer = false, bool readOnly = false);

    // Declared before the screen so that it is destroyed after it; the screen never outlives the
    // server it talks to.
    TestEnv env{2s};
    std::unique_ptr<TaskScreen> screen;
};

void TestTaskScreen::initTestCase()
{
    Theme::apply(*qApp);
    // Answers for the other parts of the card are set once here, so open() only has to set the
    // task itself.
    TaskFixture::serveCardSides(env.server, kId);
}

void TestTaskScreen::init()
{
    // Reset comes before the e-mail is set, and it also keeps the superAdmin flag set by actions()
    // from reaching the next case.
    AppSession::reset();
    AppSession::email = TaskFixture::kBuyer;
    // An earlier case's task marked read on its own connection must land before the record is cleared.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    env.server.clearRequests();
}

void TestTaskScreen::cleanup()
{
    // Runs after a failed case too, so a half-finished screen cannot disturb the next one.
    screen.reset();
}

TaskScreen *TestTaskScreen::open(QJsonObject answer, bool observer, bool readOnly)
{
    // Has to precede the construction, because the screen starts its first load by itself; nothing
    // here calls load().
    env.server.on("GET", kTaskPath, Answer::json(answer));
    screen = std::make_unique<TaskScreen>(
        kId, TaskFixture::kBuyer,
        TaskScreenOptions{.readOnly = readOnly, .allowToPlan = true, .observer = observer});
    // Wide enough for the discussion to have its own column, which resizeKeepsTheChatInput() takes
    // as its starting point.
    screen->resize(1200, 800);
    screen->show();
    // Runs the event loop while waiting, since the answer can only be handled there.
    if (!QTest::qWaitFor([&] { return !TaskHost::TestSeam::isLoading(*screen); }, TestTime::ceilingMs()))
        return nullptr;
    return screen.get();
}

// The task column lists only the fields that differ from the fixture's task, so a row such as "no
// payer row" with an empty object checks the fixture as it is. Each row looks at a single label.
void TestTaskScreen::detailRows_data()
{
    QTest::addColumn<QJsonObject>("task");
    QTest::addColumn<QJsonObject>("top"); // fields of the answer beside the task
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value"); // "" when the row must be absent

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The first share has a label and is shown by it; the second has none and falls back to its
    // project number. The percents also show that 60 is written without decimals and 40.5 keeps
    // its one.
    const QJsonArray twoShares{
        QJsonObject{{u"proekt"_s, u"24-101"_s}, {u"percent"_s, 60}, {u"label"_s, u"Рама"_s}},
        QJsonObject{{u"proekt"_s, u"24-115"_s}, {u"percent"_s, 40.5}}};
    const QJsonArray oneShare{
        QJsonObject{{u"proekt"_s, u"24-999"_s}, {u"percent"_s, 100}, {u"label"_s, u"Чужая"_s}}};
    // The share names 24-999, but 24-101 from the task itself is expected: a lone share does not
    // override the task's project.
    QTest::newRow("one share: the task's own project")
        << QJsonObject{{u"proekty"_s, oneShare}} << QJsonObject{} << u"Проект"_s << u"24-101"_s;
    QTest::newRow("two shares: one line each") << QJsonObject{{u"proekty"_s, twoShares}} << QJsonObject{}
                                               << u"Проекты"_s << u"Рама — 60%\n24-115 — 40.5%"_s;
    QTest::newRow("no project") << QJsonObject{{u"proekt"_s, u""_s}} << QJsonObject{} << u"Проект"_s
                                << u"—"_s;
    QTest::newRow("empty customer") << QJsonObject{{u"zakazchik"_s, u""_s}} << QJsonObject{} << u"Заказчик"_s
                                    << u"—"_s;
    QTest::newRow("no payer row") << QJsonObject{} << QJsonObject{} << u"Плательщик"_s << u""_s;
    QTest::newRow("delivery date read") << QJsonObject{{u"deliveryDate"_s, u"2026-03-05"_s}} << QJsonObject{}
                                        << u"Дата доставки"_s << u"05.03.2026"_s;
    // A date that cannot be read removes the row altogether, unlike an empty customer or project,
    // which keeps its row with a dash.
    QTest::newRow("unreadable delivery date left out")
        << QJsonObject{{u"deliveryDate"_s, u"скоро"_s}} << QJsonObject{} << u"Дата доставки"_s << u""_s;
    QTest::newRow("empty priority") << QJsonObject{{u"prioritet"_s, u""_s}} << QJsonObject{} << u"Приоритет"_s
                                    << u"—"_s;
    QTest::newRow("no assignee") << QJsonObject{{u"assigneeName"_s, u""_s}} << QJsonObject{}
                                 << u"Исполнитель"_s << u"—"_s;
    // Zero stands for no deadline and must not be shown as one long overdue.
    QTest::newRow("no deadline") << QJsonObject{{u"deadline"_s, 0}} << QJsonObject{} << u"Срок"_s << u"—"_s;
    // One minute back is already past when the row runs. The expected date is formatted from the
    // same moment, so the row also holds just after midnight.
    const qint64 past = now - 60'000;
    QTest::newRow("deadline passed") << QJsonObject{{u"deadline"_s, past}} << QJsonObject{} << u"Срок"_s
                                     << u"просрочена "_s +
                                            QDateTime::fromMSecsSinceEpoch(past).toString(u"dd.MM.yyyy"_s);
    // An hour ahead leaves room for the table to run before the deadline passes.
    const qint64 later = now + 3'600'000;
    QTest::newRow("deadline ahead") << QJsonObject{{u"deadline"_s, later}} << QJsonObject{} << u"Срок"_s
                                    << u"до "_s +
                                           QDateTime::fromMSecsSinceEpoch(later).toString(u"dd.MM.yyyy"_s);
    QTest::newRow("no creation time") << QJsonObject{} << QJsonObject{} << u"Поставлена"_s << u"—"_s;
    // The sum is grouped by thousands, with a decimal comma and two places: 2536.5 becomes 2
    // 536,50. The sign follows the currency field, as the next two rows show with other
    // currencies.
    QTest::newRow("invoice sum in roubles")
        << QJsonObject{{u"currency"_s, u"RUB"_s}, {u"summaScheta"_s, 2536.5}} << QJsonObject{}
        << u"Сумма счёта"_s << u"2 536,50 ₽"_s;
    QTest::newRow("invoice sum in its own currency")
        << QJsonObject{{u"currency"_s, u"USD"_s}, {u"summaScheta"_s, 10000}} << QJsonObject{}
        << u"Сумма счёта"_s << u"10 000,00 $"_s;
    QTest::newRow("sum to pay in its own currency")
        << QJsonObject{{u"currency"_s, u"CNY"_s}, {u"summaKOplate"_s, 8500}} << QJsonObject{} << u"К оплате"_s
        << u"8 500,00 ¥"_s;
    // The fixture alone gives nothing to pay, and then the row is missing rather than shown as
    // zero or a dash.
    QTest::newRow("zero sum to pay left out") << QJsonObject{} << QJsonObject{} << u"К оплате"_s << u""_s;
    QTest::newRow("otk") << QJsonObject{{u"otk"_s, u"Требует ОТК"_s}} << QJsonObject{} << u"ОТК"_s
                         << u"Требует ОТК"_s;
}

void TestTaskScreen::detailRows()
{
    QFETCH(QJsonObject, task);
    QFETCH(QJsonObject, top);
    QFETCH(QString, label);
    QFETCH(QString, value);
    // The overrides go into the task object, while `top` is merged one level higher, beside it.
    QJsonObject answer = TaskFixture::detail(kId, task);
    for (auto it = top.begin(); it != top.end(); ++it)
        answer.insert(it.key(), it.value());
    QVERIFY(open(answer));
    const auto rows = rowsOf(screen.get());
    // For a missing label value() returns a null string, which equals the "" in the table; the
    // next check tells a missing row from one that is present but empty.
    QCOMPARE(rows.value(label), value);
    QCOMPARE(rows.contains(label), !value.isEmpty());
}

// Puts markup into the title and the customer and expects the very characters on screen. Were a
// label to interpret it, server text could change how the card looks.
void TestTaskScreen::serverTextIsPlain()
{
    const QString markup = markupText();
    QJsonObject answer = TaskFixture::detail(kId, {{u"title"_s, markup}, {u"zakazchik"_s, markup}});
    // Replaces the fixture's history, so that the empty state is reached.
    answer.insert(u"history"_s, QJsonArray{});
    QVERIFY(open(answer));
    QVERIFY(showsLiterally(screen.get(), markup));
    QCOMPARE(rowsOf(screen.get()).value(u"Заказчик"_s), markup);
    // An empty history, and a participant without a name shown by the e-mail.
    QCOMPARE(visibleTexts(screen.get(), u"empty"_s).count(u"Пока пусто"_s), 1);
    QVERIFY(showsLiterally(screen.get(), u"buyer@quilmo.local · исполнитель"_s));
    QVERIFY(showsLiterally(screen.get(), u"Пётр Мастеров · автор"_s));
    // The heading is made of the number and the status, so the markup in the task's own title does
    // not reach it.
    QCOMPARE(screen->findChild<QLabel *>(u"title"_s)->text(), u"№1007 · В работе"_s);
}

// Routes are the expected button texts from first to last; edit and note say whether the edit
// button and the observer note exist.
void TestTaskScreen::actions_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("assignee");
    QTest::addColumn<bool>("observer");
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("note");
    QTest::newRow("assignee of a new task") << u"new"_s << TaskFixture::kBuyer << false << false
                                            << QStringList{u"Взять в работу"_s} << false << false;
    // The same take is worded differently for a returned task, "вновь", and the plan button stands
    // beside it.
    QTest::newRow("returned: take again and plan")
        << u"need_extra_pay"_s << TaskFixture::kBuyer << false << false
        << QStringList{u"Вновь взять в работу"_s, u"Отправить в план оплат"_s} << false << false;
    QTest::newRow("partly paid: the rest to the plan")
        << u"paid_partial"_s << TaskFixture::kBuyer << false << false
        << QStringList{u"Отправить остаток в план оплат"_s} << false << false;
    QTest::newRow("observer super admin: note and edit, no routes")
        << u"in_work"_s << u"other@quilmo.local"_s << true << true << QStringList{} << true << true;
    // The super admin flag is on here, so the row shows that the cancelled status outranks it.
    QTest::newRow("cancelled: nothing")
        << u"cancelled"_s << TaskFixture::kBuyer << false << true << QStringList{} << false << false;
}

void TestTaskScreen::actions()
{
    QFETCH(QString, status);
    QFETCH(QString, assignee);
    QFETCH(bool, observer);
    QFETCH(bool, superAdmin);
    QFETCH(QStringList, routes);
    QFETCH(bool, edit);
    QFETCH(bool, note);
    // Set before open(), so that the card is built with the right already in force.
    AppSession::superAdmin = superAdmin;
    QVERIFY(
        open(TaskFixture::detail(kId, {{u"status"_s, status}, {u"assigneeEmail"_s, assignee}}), observer));
    QCOMPARE(buttonTexts(screen.get(), u"routeButton"_s), routes);
    // Filled with the accent, with dark text.
    for (QPushButton *route : screen->findChildren<QPushButton *>(u"routeButton"_s))
        QVERIFY2(drawnDarkOnItsGround(route), qPrintable(route->text()));
    QCOMPARE(!buttonTexts(screen.get(), u"editButton"_s).isEmpty(), edit);
    QCOMPARE(screen->findChild<QWidget *>(u"observerNote"_s) != nullptr, note);
    // With neither a route nor an edit button the whole card is absent, not merely empty.
    QCOMPARE(screen->findChild<QWidget *>(u"actionsCard"_s) != nullptr, !routes.isEmpty() || edit);
    // A cancelled task has no input row in its chat.
    QCOMPARE(screen->chat()->findChild<QWidget *>(u"inputRow"_s)->isVisibleTo(screen.get()),
             status != u"cancelled");
}

// Follows a take from click to closed dialog. The task starts as rework, which is why the dialog
// is expected to say "вновь".
void TestTaskScreen::takeSucceeds()
{
    QVERIFY(open(TaskFixture::detail(kId, {{u"status"_s, u"rework"_s}})));
    env.server.on("POST", kTaskPath + u"/take"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // Swapped before the click, so the reload that follows the take reads the fixture's default
    // status, in_work.
    env.server.on("GET", kTaskPath, Answer::json(TaskFixture::detail(kId)));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"routeButton"_s), Qt::LeftButton);
    QSuccessDialog *success = nullptr;
    QTRY_VERIFY((success = shownDialog<QSuccessDialog>()));
    QVERIFY(showsLiterally(success, u"Задача вновь взята в работу"_s));
    QVERIFY(showsLiterally(success, u"Теперь она у вас в работе"_s));
    // Compares the whole body, so an additional field would fail the case as well.
    QCOMPARE(env.server.lastRequest(kTaskPath + u"/take"_s)->json(),
             (QJsonObject{{u"actorEmail"_s, TaskFixture::kBuyer}}));
    // Checked without polling: by the time the dialog is up, the reload must already have put the
    // new status in place.
    QCOMPARE(screen->detail()->task.status, u"in_work"_s);
    pressDialogButton(success, u"Готово"_s);
    // The dialog has to be gone before the case ends, or a later shownDialog() could find it.
    QTRY_VERIFY(!shownDialog<QSuccessDialog>());
}

// The refusal arrives as a readable answer with ok false, not as a network failure. The card must
// say so, become usable again for another try, and leave the task as read before.
void TestTaskScreen::takeRefused()
{
    QVERIFY(open(TaskFixture::detail(kId, {{u"status"_s, u"new"_s}})));
    env.server.on("POST", kTaskPath + u"/take"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    const auto loadsBefore = env.server.requestsTo(kTaskPath).size();
    QTest::mouseClick(screen->findChild<QPushButton *>(u"routeButton"_s), Qt::LeftButton);
    QTRY_COMPARE(shownToast(screen.get()), u"Не удалось. Проверьте права."_s);
    QVERIFY(!screen->isBusy());
    QVERIFY(screen->findChild<QPushButton *>(u"routeButton"_s)->isEnabled());
    QCOMPARE(env.server.requestsTo(kTaskPath).size(), loadsBefore); // no reload after a refusal
}

// The server takes the task and the connection drops before its answer: while it is out neither this card nor
// one opened anew sends it again, and once the task reads as taken the take is said done, never as failed.
void TestTaskScreen::takeIsOutOnceAndReadBack()
{
    QVERIFY(open(TaskFixture::detail(kId, {{u"status"_s, u"new"_s}})));
    // Shared by the two handlers below, which are copied into the server; each holds its own
    // reference, so the flag lives as long as either of them.
    auto stored = std::make_shared<bool>(false);
    // The flag changes when the request arrives, not when the answer is let go. While the answer
    // is held, the server already counts the task as taken and the client does not know it.
    env.server.on("POST", kTaskPath + u"/take"_s, [stored](const LocalServer::Request &) {
        *stored = true;
        return Answer::cutShort({}).held(u"take"_s);
    });
    env.server.on("GET", kTaskPath, [stored](const LocalServer::Request &) {
        const QJsonObject taken{{u"status"_s, u"in_work"_s}, {u"assigneeEmail"_s, TaskFixture::kBuyer}};
        return Answer::json(TaskFixture::detail(kId, *stored ? taken : QJsonObject{{u"status"_s, u"new"_s}}));
    });
    QTest::mouseClick(screen->findChild<QPushButton *>(u"routeButton"_s), Qt::LeftButton);
    // Waits until the request has reached the server; only then are the busy checks about a take
    // that is really out.
    QTRY_COMPARE(env.server.heldCount(u"take"_s), 1);
    QVERIFY(screen->isBusy());
    QVERIFY(!screen->findChild<QPushButton *>(u"routeButton"_s)->isEnabled());
    screen->take(); // a second start on the same card
    // The card opened anew shows the take under way and starts nothing.
    TaskScreen again(kId, TaskFixture::kBuyer, TaskScreenOptions{.allowToPlan = true});
    again.resize(1200, 800);
    again.show();
    QTRY_VERIFY(!TaskHost::TestSeam::isLoading(again));
    QVERIFY(again.isBusy());
    auto *route = again.findChild<QPushButton *>(u"routeButton"_s);
    QVERIFY(route && !route->isEnabled());
    QCOMPARE(route->toolTip(), QString::fromUtf8(Api::kActionUnderWay));
    again.take();
    // Letting the held answer go breaks the connection, so the success can only come from reading
    // the task again.
    QCOMPARE(env.server.release(u"take"_s), 1);
    QSuccessDialog *success = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((success = shownDialog<QSuccessDialog>()), TestTime::ceilingMs());
    QVERIFY(showsLiterally(success, u"Задача взята в работу"_s));
    // Three starts, the click and two calls of take(), must add up to one request.
    QCOMPARE(env.server.requestsTo(kTaskPath + u"/take"_s).size(), 1);
    QVERIFY(!again.isBusy());
    pressDialogButton(success, u"Готово"_s);
    QTRY_VERIFY(!shownDialog<QSuccessDialog>());
}

// Two loads overlap and their answers arrive in the reverse order; the card must keep the answer
// to the later load.
void TestTaskScreen::olderAnswerIsDropped()
{
    QVERIFY(open(TaskFixture::detail(kId)));
    int asked = 0;
    // Installed after open(), so the count starts with the loads made here: the first is held as
    // the older answer, the second is answered at once.
    env.server.on("GET", kTaskPath, [&asked](const LocalServer::Request &) {
        ++asked;
        if (asked == 1)
            return Answer::json(TaskFixture::detail(kId, {{u"title"_s, u"старый"_s}})).held(u"older"_s);
        return Answer::json(TaskFixture::detail(kId, {{u"title"_s, u"новый"_s}}));
    });
    // Both loads are started before either is awaited. Awaiting the first at once would wait for
    // an answer that is released only further down.
    auto first = screen->load();
    auto second = screen->load();
    await(std::move(second));
    QCOMPARE(screen->detail()->task.title, u"новый"_s);
    QCOMPARE(env.server.release(u"older"_s), 1);
    await(std::move(first)); // the older answer arrives last, and its waiter still resumes
    // The same check as before the release: it now proves that the late answer changed nothing.
    QCOMPARE(screen->detail()->task.title, u"новый"_s);
    QVERIFY(showsLiterally(screen.get(), u"новый"_s));
}

void TestTaskScreen::failedReloadKeepsTheCard()
{
    QVERIFY(open(TaskFixture::detail(kId)));
    // A server error whose body is not JSON, so the toast expected below speaks of an answer that
    // could not be read.
    env.server.on("GET", kTaskPath, Answer::raw("oops", "text/plain", 500));
    await(screen->load());
    // The detail loaded by open() must survive, and the not-found label must not take its place.
    QVERIFY(screen->detail().has_value());
    QVERIFY(!screen->findChild<QLabel *>(u"notFound"_s));
    QCOMPARE(screen->findChild<QLabel *>(u"title"_s)->text(), u"№1007 · В работе"_s);
    // The task stays, and the card says the reload failed.
    QCOMPARE(shownToast(screen.get()),
             u"Не удалось обновить задачу. Сервер прислал ответ, который не удалось прочитать."_s);
}

void TestTaskScreen::firstLoadFailing()
{
    env.server.on("GET", kTaskPath, Answer::json(QJsonObject{{u"ok"_s, false}}));
    screen = std::make_unique<TaskScreen>(kId, TaskFixture::kBuyer, TaskScreenOptions{.allowToPlan = true});
    screen->show();
    QTRY_VERIFY(!TaskHost::TestSeam::isLoading(*screen));
    // A refusal is a failed read, not a task that is not there.
    QVERIFY(!screen->findChild<QLabel *>(u"notFound"_s));
    QCOMPARE(screen->findChild<QLabel *>(u"readFailed"_s)->text(),
             u"Не удалось загрузить задачу. Сервер ответил ошибкой."_s);
    // Without a loaded task there is no number or status to show, so the heading is the general
    // word.
    QCOMPARE(screen->findChild<QLabel *>(u"title"_s)->text(), u"Задача"_s);
    // A task that never showed leaves its notifications unread; once it shows, they are marked read, by
    // task id alone.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QVERIFY(env.server.requestsTo(u"/notifications/read"_s).isEmpty());
    // The good answer must be in place before the retry button is clicked.
    env.server.on("GET", kTaskPath, Answer::json(TaskFixture::detail(kId)));
    // «Повторить» beside the failure reads the task again.
    auto *again = screen->findChild<QPushButton *>(u"retry"_s);
    QVERIFY(again && again->isVisible());
    again->click();
    QTRY_VERIFY(screen->detail());
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/read"_s).size(), 1);
    QCOMPARE(env.server.lastRequest(u"/notifications/read"_s)->json(),
             (QJsonObject{{u"actorEmail"_s, TaskFixture::kBuyer}, {u"taskId"_s, kId}}));
}

// The items come by a request of their own, and the print button stays hidden until they are
// there. A later answer without items must not hide it again.
void TestTaskScreen::printAfterItemsArrive()
{
    const QJsonArray items{QJsonObject{{u"pp"_s, u"1"_s}, {u"name"_s, u"Косынка"_s}, {u"dxfId"_s, 101}}};
    // A list asked for by an earlier case's screen must not take the held answer.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    env.server.on("GET", u"/prod/supply-task/7/items"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, items}}).held(u"items"_s));
    QVERIFY(open(TaskFixture::detail(kId)));
    auto *print = screen->findChild<QToolButton *>(u"printRegistry"_s);
    // open() waits for the task but not for the items, so the card is loaded here while their
    // answer is still held.
    QVERIFY(print->isHidden());
    // Releasing before the request is held would let nothing go, and the button would never
    // appear.
    QTRY_COMPARE(env.server.heldCount(u"items"_s), 1);
    env.server.release(u"items"_s);
    QTRY_VERIFY(!print->isHidden());
    QCOMPARE(print->toolTip(), u"Распечатать реестр деталей заявки"_s);
    QCOMPARE(screen->items().size(), 1);
    // A later empty list keeps the items.
    env.server.clearRequests();
    env.server.on("GET", u"/prod/supply-task/7/items"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    await(screen->load());
    // Polled, because load() may finish before the items request reaches the server.
    QTRY_COMPARE(env.server.requestsTo(u"/prod/supply-task/7/items"_s).size(), 1);
    QVERIFY(!print->isHidden());
    // Puts back a plain answer, since later cases use the same server.
    env.server.on("GET", u"/prod/supply-task/7/items"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
}

// Changes the layout and then reloads, and expects the unsent draft to survive both. The input
// pointer is taken once and used to the end, so the same widget must be kept, not a copy with the
// text carried over.
void TestTaskScreen::resizeKeepsTheChatInput()
{
    QVERIFY(open(TaskFixture::detail(kId)));
    QVERIFY(TaskScreen::TestSeam::isWide(*screen));
    QPlainTextEdit *input = screen->chat()->input();
    input->setFocus();
    typeText(input, u"черновик"_s);
    // Moves from 1200 to 700 pixels, which must be narrow enough to take the discussion's own
    // column away.
    screen->resize(700, 800);
    QTRY_VERIFY(!TaskScreen::TestSeam::isWide(*screen));
    QCOMPARE(input->toPlainText(), u"черновик"_s);
    QVERIFY(input->isVisibleTo(screen.get()));
    await(screen->load());
    QCOMPARE(input->toPlainText(), u"черновик"_s);
    QCOMPARE(TaskChat::TestSeam::bubblesBuilt(*screen->chat()),
             2); // the same two messages: no bubble built again
}

// Needs a full QApplication, unlike the rule tests, because real widgets are shown, clicked and
// grabbed.
QTEST_MAIN(TestTaskScreen)
#include "tst_task_screen.moc"

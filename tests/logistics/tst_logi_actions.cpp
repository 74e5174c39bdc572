/*
 * Starts logistics actions on a real screen against a local server and checks what the screen says
 * and how many requests go out. The server's state is the two arrays route and pool: init()
 * refills them, the handlers set by serve() change them, and the day's list is built from them.
 * The mode decides what answer() does with an action, and it is read when the request arrives, so
 * a test sets it before the press. start() performs the action as a user would, and sent() counts
 * the requests that reached its path.
 */
#include "core/net/action.h"
#include "logistics/logi_card.h"
#include "logistics/logi_day_view.h"
#include "logistics/logi_request_dialog.h"
#include "logistics/logistics_screen.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// The logistics actions a person starts: a stop marked done, a request withdrawn, a stop taken off the
// route, a new request sent from the dialog.
enum class Act { Mark, Cancel, Remove, Create };
// Lets Act be a test data column that QFETCH can read.
Q_DECLARE_METATYPE(Act)

namespace {

const auto kActor = u"admin@quilmo.local"_s;
const auto kToday = u"2024-03-05"_s;
// The name shared by the held answers: held() files them under it, and heldCount() and release()
// find them by it.
const auto kHeld = u"held"_s;
// The words expected for the refusal code "closed", which answer() sends in Refused mode.
const auto kClosed = u"Заявка уже выполнена или отозвана."_s;

QString pathOf(Act act)
{
    switch (act) {
    case Act::Mark:
        return u"/logistics/done"_s;
    case Act::Cancel:
        return u"/logistics/cancel"_s;
    case Act::Remove:
        return u"/logistics/route"_s;
    case Act::Create:
        return u"/logistics/create"_s;
    }
    return {};
}

// Builds one record of the day's list. The latitude depends on the id, so the records stand at
// different points: id 1 gives 55.1 and id 3 gives 55.3. A request in the pool has no route date.
QJsonObject request(qint64 id, const QString &status, int ord)
{
    return {{u"id"_s, id},
            {u"company"_s, u"Фирма %1"_s.arg(id)},
            {u"address"_s, u"Ленина, %1"_s.arg(id)},
            {u"lat"_s, 55 + id / 10.0},
            {u"lon"_s, 82.9},
            {u"status"_s, status},
            {u"routeDate"_s, status == u"pool" ? QString() : kToday},
            {u"routeOrd"_s, ord},
            {u"deadline"_s, kToday}};
}

// Clicks a link of the request's card in the day's column, as the user does.
bool clickLink(QWidget *screen, qint64 requestId, LogiAction action)
{
    auto *view = screen->findChild<LogiDayView *>(u"dayList"_s);
    auto *model = qobject_cast<LogiDayModel *>(view->model());
    const QList<LogiRow> &rows = model->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != LogiRow::card || rows[i].request.id != requestId)
            continue;
        const QModelIndex index = model->index(i);
        // Scroll first, then ask for the rectangle: scrolling moves the card, and a click outside
        // the viewport would miss it.
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        // The card's links are not widgets, so their places come from laying the card out again
        // with the same rectangle and context.
        for (const LogiLink &link : LogiCard::layout(nullptr, rect, rows[i], model->context()).links)
            if (link.action == action) {
                // Return straight after the click, since it may change the rows this loop goes
                // through.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, link.rect.center());
                return true;
            }
    }
    return false;
}

} // namespace

struct LogisticsScreen::TestSeam
{
    // openScreen() waits for this before a test touches the screen, because the cards exist only
    // once a day has come.
    static bool dayShown(const LogisticsScreen &screen) { return screen.s._day.has_value(); }
    static bool actionOut(const LogisticsScreen &screen) { return screen.actionOut(); }
};
using Seam = LogisticsScreen::TestSeam;

// The server stores each action as it arrives and then drops the connection, refuses it, or holds its
// answer; its day shows what it holds. The screen ends saying what the server holds, one receipt a press.
class TestLogiActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void endsWithWhatTheServerHolds_data();
    void endsWithWhatTheServerHolds();
    void secondStartSendsNothing_data();
    void secondStartSendsNothing();

private:
    // Dropped stores the action and cuts the connection, Refused stores nothing and gives a
    // reason, and Held stores nothing and keeps the answer back.
    enum class Mode { Dropped, Refused, Held };
    void serve();
    Answer answer(const LocalServer::Request &request, const std::function<void(const QJsonObject &)> &store);
    std::unique_ptr<LogisticsScreen> openScreen();
    // Starts the action from `screen`; false when the screen offers nothing to start it with.
    bool start(Act act, LogisticsScreen *screen);
    // Counts from the last clearRequests(), which init() calls, so the number belongs to the
    // current row alone.
    int sent(Act act) const { return int(env.server.requestsTo(pathOf(act)).size()); }

    TestEnv env; // the held answer must outlast the reopening: the usual cap
    Mode mode = Mode::Dropped;
    // What the server holds. The handlers capture this and work on these members directly, so they
    // always see the current content.
    QJsonArray route;
    QJsonArray pool;
};

void TestLogiActions::init()
{
    // The environment lives as long as the test object, so requests from the row before would
    // otherwise be counted in this one.
    env.server.clearRequests();
    mode = Mode::Dropped;
    route = {request(1, u"route"_s, 1), request(2, u"route"_s, 2)};
    pool = {request(3, u"pool"_s, 0)};
    serve();
}

void TestLogiActions::cleanup()
{
    // Runs after a failed row too, where the test stopped before its own release or left the
    // dialog open.
    env.server.release(kHeld);
    if (auto *dialog = shownDialog<LogiRequestDialog>())
        dialog->reject();
}

Answer TestLogiActions::answer(const LocalServer::Request &request,
                               const std::function<void(const QJsonObject &)> &store)
{
    switch (mode) {
    case Mode::Dropped:
        // Stored before the connection is cut, so a day loaded afterwards shows the action as done
        // although no answer came.
        store(request.json());
        return Answer::cutShort({});
    case Mode::Refused:
        // The store function is not called, so the lists stay as they were.
        return refusal(u"closed"_s);
    case Mode::Held: // the server is still at it: the day shows the record as it was
        return okAnswer().held(kHeld);
    }
    return {};
}

void TestLogiActions::serve()
{
    LocalServer &server = env.server;
    // Built anew for each request, so a reload after an action shows the changed lists.
    server.on("GET", u"/logistics/list"_s, [this](const LocalServer::Request &) {
        return okAnswer({{u"today"_s, kToday},
                         {u"date"_s, kToday},
                         {u"isLogist"_s, true},
                         {u"base"_s, QJsonObject{{u"set"_s, true}, {u"lat"_s, 55.03}, {u"lon"_s, 82.92}}},
                         {u"route"_s, route},
                         {u"pool"_s, pool}});
    });
    server.on("POST", u"/logistics/plan"_s, okAnswer({{u"distance"_s, 5300}, {u"duration"_s, 61}}));
    server.on("GET", u"/supply/dicts"_s, okAnswer({{u"zakazchiki"_s, QJsonArray{u"Сервис"_s}}}));
    // Reading an entry of a QJsonArray gives a copy, so the changed object has to be written back
    // into the list.
    const auto withId = [](QJsonArray &list, qint64 id, const std::function<void(QJsonObject &)> &change) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject entry = list[i].toObject();
            if (entry.value(u"id"_s).toInteger() == id) {
                change(entry);
                list[i] = entry;
            }
        }
    };
    // The handler takes withId by value because it runs after serve() has returned, when the local
    // is gone.
    server.on("POST", u"/logistics/done"_s, [this, withId](const LocalServer::Request &r) {
        return answer(r, [this, withId](const QJsonObject &body) {
            withId(route, body.value(u"id"_s).toInteger(),
                   [](QJsonObject &entry) { entry.insert(u"status"_s, u"done"_s); });
        });
    });
    server.on("POST", u"/logistics/cancel"_s, [this](const LocalServer::Request &r) {
        return answer(r, [this](const QJsonObject &body) {
            const qint64 id = body.value(u"id"_s).toInteger();
            // The request may be in either list, so both are searched.
            for (QJsonArray *list : {&route, &pool}) {
                // Goes from the end, so that removing an entry does not shift those still to be
                // checked.
                for (qsizetype i = list->size() - 1; i >= 0; --i) {
                    if (list->at(i).toObject().value(u"id"_s).toInteger() == id)
                        list->removeAt(i);
                }
            }
        });
    });
    // The body carries the whole route as a list of ids, and whatever it leaves out goes to the
    // pool. With ids [2], request 2 gets routeOrd 1, while requests 1 and 3 end up in the pool.
    server.on("POST", u"/logistics/route"_s, [this](const LocalServer::Request &r) {
        return answer(r, [this](const QJsonObject &body) {
            // Both lists are gathered before they are emptied below; the records exist nowhere
            // else.
            QJsonArray all = route;
            for (const QJsonValue entry : std::as_const(pool))
                all.append(entry);
            const QJsonArray ids = body.value(u"ids"_s).toArray();
            route = {};
            pool = {};
            for (const QJsonValue entry : std::as_const(all)) {
                QJsonObject shown = entry.toObject();
                // The position in the sent ids, or -1 when the request is not among them.
                const int at = int(ids.toVariantList().indexOf(shown.value(u"id"_s).toVariant()));
                if (at >= 0) {
                    shown.insert(u"status"_s, u"route"_s);
                    // Order numbers start at 1. The entries are appended in their old sequence, so
                    // the new order is carried by this number and not by the place in the array.
                    shown.insert(u"routeOrd"_s, at + 1);
                    route.append(shown);
                } else {
                    shown.insert(u"status"_s, u"pool"_s);
                    pool.append(shown);
                }
            }
        });
    });
    server.on("POST", u"/logistics/create"_s, [this](const LocalServer::Request &r) {
        return answer(r, [this](const QJsonObject &body) {
            QJsonObject created = body;
            created.remove(u"actorEmail"_s);
            // Taken before the append: with one request in the pool the new id is 41, clear of the
            // ids 1 to 3 from init().
            created.insert(u"id"_s, 40 + pool.size());
            created.insert(u"status"_s, u"pool"_s);
            created.insert(u"createdBy"_s, body.value(u"actorEmail"_s));
            pool.append(created);
        });
    });
}

// Waits for the first day to arrive. If it never comes, there is only a warning and the screen is
// returned all the same, so the caller's own checks have to fail.
std::unique_ptr<LogisticsScreen> TestLogiActions::openScreen()
{
    auto screen = std::make_unique<LogisticsScreen>(kActor);
    screen->resize(1200, 800);
    screen->show();
    LogisticsScreen *raw = screen.get();
    if (!QTest::qWaitFor([raw] { return Seam::dayShown(*raw); }, TestTime::ceilingMs()))
        qWarning("the screen's day never came");
    return screen;
}

bool TestLogiActions::start(Act act, LogisticsScreen *screen)
{
    switch (act) {
    case Act::Mark:
        // The ids follow init(): request 1 is on the route and request 3 is in the pool.
        return clickLink(screen, 1, LogiAction::mark);
    case Act::Remove:
        return clickLink(screen, 1, LogiAction::remove);
    case Act::Cancel: {
        if (!clickLink(screen, 3, LogiAction::cancel))
            return false;
        // The question opens with the click; a request already out asks nothing.
        QDialog *confirm = shownDialog();
        if (!confirm)
            return true;
        return pressDialogButton(confirm, u"Отозвать"_s);
    }
    case Act::Create: {
        auto *button = screen->findChild<QPushButton *>(u"newRequest"_s);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        auto *dialog = shownDialog<LogiRequestDialog>();
        if (!dialog)
            return false;
        // The fields are found by object name and filled before the save button is looked at,
        // because its state may depend on them.
        for (const auto &[name, text] : {std::pair{u"company"_s, u"ООО «Сталь»"_s},
                                         {u"address"_s, u"Ленина, 1"_s},
                                         {u"contact"_s, u"Ия"_s},
                                         {u"phone"_s, u"+7 913"_s},
                                         {u"orderNo"_s, u"С-1"_s}})
            dialog->findChild<QLineEdit *>(name)->setText(text);
        auto *save = dialog->findChild<QPushButton *>(u"save"_s);
        if (!save->isEnabled())
            return false;
        save->click();
        return true;
    }
    }
    return false;
}

void TestLogiActions::endsWithWhatTheServerHolds_data()
{
    QTest::addColumn<Act>("act");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("words");
    // Each action gets two rows, one stored and then dropped, one refused. A dropped row expects
    // the words of success, since the server did store the action.
    const std::pair<const char *, Act> acts[]{
        {"mark", Act::Mark}, {"cancel", Act::Cancel}, {"remove", Act::Remove}, {"create", Act::Create}};
    // Indexed by int(act), so the texts must stay in the order of the Act enumerators.
    const QString done[]{u"Отмечено: груз забран"_s, u"Заявка отозвана"_s,
                         QString::fromUtf8(Api::kActionDone), u"Заявка передана логисту"_s};
    for (const auto &[name, act] : acts) {
        QTest::addRow("%s, dropped after stored", name) << act << false << done[int(act)];
        QTest::addRow("%s, refused", name) << act << true << kClosed;
    }
}

void TestLogiActions::endsWithWhatTheServerHolds()
{
    QFETCH(Act, act);
    QFETCH(bool, refused);
    QFETCH(QString, words);
    // Must come before the press, because the handler picks its answer by the mode at that moment.
    mode = refused ? Mode::Refused : Mode::Dropped;
    const std::unique_ptr<LogisticsScreen> screen = openScreen();
    QVERIFY(start(act, screen.get()));
    // A refused create is the one case where the reason is shown in the dialog and not in a toast.
    // The test closes the dialog itself, so that the check below for no open dialog holds here
    // too.
    if (act == Act::Create && refused) {
        // The dialog stays with the server's reason, offering the same request again.
        auto *dialog = shownDialog<LogiRequestDialog>();
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->findChild<QLabel *>(u"error"_s)->text(), words);
        QTRY_VERIFY(dialog->findChild<QPushButton *>(u"save"_s)->isEnabled());
        dialog->reject();
    } else {
        QTRY_COMPARE(shownToast(screen.get()), words);
    }
    QCOMPARE(sent(act), 1);
    QTRY_VERIFY(!Seam::actionOut(*screen));
    QTRY_VERIFY(!shownDialog<LogiRequestDialog>());
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // Counted again once no request is under way, so a repeat sent after the words appeared would
    // be noticed.
    QCOMPARE(sent(act), 1);
}

// Create has no row of its own; instead each row checks that the button for a new request is
// disabled while an action is out.
void TestLogiActions::secondStartSendsNothing_data()
{
    QTest::addColumn<Act>("act");
    QTest::newRow("mark") << Act::Mark;
    QTest::newRow("cancel") << Act::Cancel;
    QTest::newRow("remove") << Act::Remove;
}

void TestLogiActions::secondStartSendsNothing()
{
    QFETCH(Act, act);
    mode = Mode::Held;
    std::unique_ptr<LogisticsScreen> screen = openScreen();
    QVERIFY(start(act, screen.get()));
    // Waits until the request has reached the server, so the second press surely comes while the
    // first is unanswered.
    QTRY_COMPARE(env.server.heldCount(kHeld), 1);
    QVERIFY(Seam::actionOut(*screen));
    // The result is ignored: the screen may offer no link, or offer one that does nothing. The
    // count at the end decides.
    start(act, screen.get());
    // The screen left and opened again while the answer is out: it too starts nothing.
    screen.reset();
    std::unique_ptr<LogisticsScreen> reopened = openScreen();
    QVERIFY(Seam::actionOut(*reopened));
    QVERIFY(!reopened->findChild<QPushButton *>(u"newRequest"_s)->isEnabled());
    start(act, reopened.get());
    // The screen that asked is gone: its answer frees the record for the screen still open.
    env.server.release(kHeld);
    QTRY_VERIFY(!Seam::actionOut(*reopened));
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // Three starts on two screens, one request.
    QCOMPARE(sent(act), 1);
}

QTEST_MAIN(TestLogiActions)
#include "tst_logi_actions.moc"

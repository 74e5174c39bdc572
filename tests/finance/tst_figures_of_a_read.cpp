#include "cash_fixture.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/message_bars.h"
#include "cost_fixture.h"
#include "finance/cash_screen.h"
#include "finance/cost_screen.h"
#include "procurement/reports_screen.h"
#include "procurement/supply_screen.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// A screen that shows figures summed from one read: where the read goes, what a good answer holds, how the
// screen opens and reads again, and the one figure it shows ("" while none is shown).
struct FigureScreen
{
    QString path;
    Answer good;
    std::function<QWidget *()> open;
    std::function<void(QWidget *)> readAgain;
    std::function<QString(QWidget *)> figure;
};

enum class Kind { Cost, PlanSummary, CashDesk, AllTasks };

} // namespace

Q_DECLARE_METATYPE(Kind)

namespace {

// The text of the first label of that name shown in the window, "" when none is.
QString shownLabel(QWidget *root, const QString &name, const QString &accessibleName = {})
{
    for (const QLabel *label : root->findChildren<QLabel *>(name))
        if (label->isVisible() && (accessibleName.isEmpty() || label->accessibleName() == accessibleName))
            return label->text();
    return {};
}

// Every text the screen shows: its labels and its message bar.
QStringList shownTexts(QWidget *screen)
{
    QStringList texts;
    for (const QLabel *label : screen->findChildren<QLabel *>())
        if (label->isVisible())
            texts << label->text();
    if (const MessageBar *bar = MessageBars::of(screen).current())
        texts << bar->message();
    return texts;
}

QJsonObject supplyRow(const QString &num, double toPay)
{
    return QJsonObject{{u"taskId"_s, u"quilmo_"_s + num}, {u"idTaskCommon"_s, num},
                       {u"summaKOplate"_s, toPay},        {u"summaScheta"_s, toPay},
                       {u"currency"_s, u"RUB"_s},         {u"title"_s, u"Задача "_s + num}};
}

QJsonObject deskTask(qint64 id)
{
    return QJsonObject{{u"id"_s, id},
                       {u"quilmoNum"_s, 1000 + id},
                       {u"title"_s, u"Задача %1"_s.arg(id)},
                       {u"status"_s, u"new"_s}};
}

} // namespace

class TestFiguresOfARead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void failedRead_data();
    void failedRead();

private:
    FigureScreen screen(Kind kind);

    TestEnv env;
    std::unique_ptr<Navigator> m_window;
};

void TestFiguresOfARead::init()
{
    AppSession::reset();
    AppSession::email = CashFixture::kActor;
    env.server.clearRequests();
    CashFixture::serveStaff(env.server);
    m_window = CashFixture::window();
}

void TestFiguresOfARead::cleanup()
{
    m_window.reset();
    AppSession::reset();
}

FigureScreen TestFiguresOfARead::screen(Kind kind)
{
    Navigator *window = m_window.get();
    const auto push = [window](QWidget *screen) {
        window->push(screen);
        return screen;
    };
    switch (kind) {
    case Kind::Cost:
        return {u"/cost/projects"_s,
                Answer::json(QJsonObject{{u"projects"_s, QJsonArray{CostFixture::project(1, 540, 0)}}}),
                [push] { return push(new CostScreen(CashFixture::kActor, false)); },
                [](QWidget *screen) { screen->findChild<QToolButton *>(u"refresh"_s)->click(); },
                [](QWidget *screen) {
                    // A strip drawn again leaves its old cells hidden until they go.
                    for (QWidget *plan : screen->findChildren<QWidget *>(u"plan"_s))
                        if (plan->isVisible())
                            return plan->findChild<QLabel *>(u"value"_s)->text();
                    return QString();
                }};
    case Kind::PlanSummary:
        return {
            u"/supply/plan-oplat"_s,
            Answer::json(
                QJsonObject{{u"ok"_s, true},
                            {u"rows"_s, QJsonArray{supplyRow(u"101"_s, 100), supplyRow(u"102"_s, 50)}},
                            {u"taskCount"_s, 2}}),
            [push] { return push(new SupplyScreen(CashFixture::kActor, {.mode = SupplyMode::planOplat})); },
            [](QWidget *) { Realtime::supplyRev.bump(); },
            [](QWidget *screen) { return shownLabel(screen, u"summaryValue"_s, u"Сумма к оплате"_s); }};
    case Kind::CashDesk:
        return {u"/cash/state"_s,
                Answer::json(QJsonObject{{u"ok"_s, true},
                                         {u"ops"_s, QJsonArray{}},
                                         {u"balance"_s, 12500.5},
                                         {u"totalIn"_s, 0},
                                         {u"totalOut"_s, 0},
                                         {u"canManage"_s, false}}),
                [push] { return push(new CashScreen(CashFixture::kActor)); },
                [](QWidget *) { Realtime::cashRev.bump(); },
                [](QWidget *screen) { return shownLabel(screen, u"balance"_s); }};
    case Kind::AllTasks:
        return {u"/report/all-tasks"_s, okAnswer({{u"tasks"_s, QJsonArray{deskTask(1), deskTask(2)}}}),
                [push] {
                    auto *screen = push(new ReportsScreen(CashFixture::kActor));
                    screen->findChild<QPushButton *>(u"tabAll"_s)->click();
                    return screen;
                },
                [](QWidget *screen) { screen->findChild<QAbstractButton *>(u"refreshAll"_s)->click(); },
                [](QWidget *screen) { return shownLabel(screen, u"allCount"_s); }};
    }
    return {};
}

void TestFiguresOfARead::failedRead_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("readBefore"); // a good read came before the failed one
    QTest::addColumn<QString>("figure");  // the figure shown after the failure
    QTest::addColumn<QString>("said");    // what the screen says of it
    const auto refreshFailed = u"Не удалось обновить: сервер ответил ошибкой."_s;
    QTest::newRow("cost, first read")
        << Kind::Cost << false << QString() << u"Не удалось загрузить список.\nСервер ответил ошибкой."_s;
    QTest::newRow("cost, refresh") << Kind::Cost << true << u"540,00 ₽"_s << refreshFailed;
    QTest::newRow("payment plan, first read") << Kind::PlanSummary << false << QString()
                                              << u"Не удалось загрузить данные.\nСервер ответил ошибкой."_s;
    QTest::newRow("payment plan, refresh") << Kind::PlanSummary << true << u"150,00 ₽"_s << refreshFailed;
    // A desk that never read draws no figure at all; a refresh keeps its figures.
    QTest::newRow("cash desk, first read")
        << Kind::CashDesk << false << QString() << u"Не удалось загрузить данные кассы."_s;
    QTest::newRow("cash desk, refresh")
        << Kind::CashDesk << true << u"12 500,50 ₽"_s << u"Не удалось загрузить данные кассы."_s;
    QTest::newRow("all tasks, first read")
        << Kind::AllTasks << false << QString() << u"Не удалось загрузить"_s;
    QTest::newRow("all tasks, refresh") << Kind::AllTasks << true << u"Всего задач: 2"_s << refreshFailed;
}

// A failed first read shows no figure made from nothing; a failed refresh keeps the figures read before and
// says that it could not refresh.
void TestFiguresOfARead::failedRead()
{
    QFETCH(Kind, kind);
    QFETCH(bool, readBefore);
    QFETCH(QString, figure);
    QFETCH(QString, said);
    const FigureScreen shown = screen(kind);
    const Answer failed = Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"boom"_s}}, 500);
    env.server.on("GET", shown.path, readBefore ? shown.good : failed);
    QWidget *screen = shown.open();
    if (readBefore) {
        QTRY_COMPARE(shown.figure(screen), figure);
        env.server.on("GET", shown.path, failed);
        shown.readAgain(screen);
        QTRY_VERIFY(env.server.requestsTo(shown.path).size() >= 2);
    }
    QTRY_VERIFY2(shownTexts(screen).contains(said), qPrintable(shownTexts(screen).join(u" | "_s)));
    // A widget laid out anew shows on the next turn of the event loop.
    QTRY_COMPARE(shown.figure(screen), figure);
}

QTEST_MAIN(TestFiguresOfARead)
#include "tst_figures_of_a_read.moc"

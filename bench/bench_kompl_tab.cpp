/*
 * Serves one task and its project from a local server, opens the real tab on them and drives it
 * with synthetic mouse events. The routes and the base URL are set before the tab loads, and the
 * tab's state is read through its test seam. After a direct read of the project for comparison,
 * the card is unfolded once with its read and then folded and unfolded in rounds. The exit code
 * weighs the slowest round and the number of rows shown.
 */
#include "core/net/server_config.h"
#include "core/records/prod_api.h"
#include "core/ui/theme.h"
#include "procurement/kompl_tab.h"
#include "procurement/kompl_tab_seam.h"
#include "support/local_server.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTableView>
#include <QTextStream>

#include <QCoro/QCoroTask>

// Unfolds a kitting task whose composition holds 6,000 parts against a local server: the project read alone,
// the first unfolding (the project read, filtered and drawn) and, the composition stored, folding and
// unfolding again until painted. Exits 1 when unfolding a stored composition takes 100 ms or more.
namespace {

constexpr int kParts = 6'000;
constexpr int kRounds = 10;
constexpr qint64 kBudgetMs = 100; // whole milliseconds; this many is over

QJsonObject project()
{
    // Routes repeat every four parts, so each is used by 1,500 of them. All the parts are expected
    // to survive the tab's filter, since main fails unless the table shows the full 6,000 rows.
    static const char16_t *routes[] = {u"ЛАЗЕР;ГИБКА", u"ЛАЗЕР;МЕХОБР", u"ПЛАЗМА;СВАРКА",
                                       u"ЛАЗЕР;ГИБКА;СВАРКА"};
    QJsonArray items;
    for (int i = 0; i < kParts; ++i)
        items << QJsonObject{
            {QStringLiteral("id"), i + 1},
            {QStringLiteral("pp"), QString::number(i + 1)},
            {QStringLiteral("name"), QStringLiteral("Деталь %1").arg(i + 1)},
            {QStringLiteral("designation"), QStringLiteral("ИЗ-%1.%2").arg(1000 + i / 20).arg(i % 20)},
            {QStringLiteral("qty"), 1 + i % 7},
            {QStringLiteral("unit"), QStringLiteral("шт")},
            {QStringLiteral("stages"), QString::fromUtf16(routes[i % 4])}};
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("items"), items}};
}

// Clicks the card's top line as the user does and runs the event loop until the card has turned and any
// read it started has ended.
void toggle(KomplTab &tab, qint64 taskId)
{
    // Taken before the click, since the wait below ends only when the state differs from this one.
    const bool wasOpen = KomplTab::TestSeam::isOpen(tab, taskId);
    QWidget *top = nullptr;
    // Looked up afresh on each call, so no widget pointer is kept from one toggle to the next. If
    // several lines are visible the last one found is clicked.
    for (QWidget *candidate : tab.findChildren<QWidget *>(QStringLiteral("komplTop")))
        if (candidate->isVisible())
            top = candidate;
    if (!top)
        return;
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, top->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    // On a release Qt names the button that changed but no longer lists it among those held, hence
    // the left button followed by none.
    QMouseEvent release(QEvent::MouseButtonRelease, at, top->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        {});
    QApplication::sendEvent(top, &press);
    QApplication::sendEvent(top, &release);
    // Both conditions matter: the card may turn before its parts have arrived. Waiting for more
    // events lets the thread sleep between them instead of spinning.
    while (KomplTab::TestSeam::isOpen(tab, taskId) == wasOpen || KomplTab::TestSeam::isReading(tab, taskId))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void paint(KomplTab *tab)
{
    tab->repaint();
    // The id 1 is that of the only task main serves. With no parts table to be had, just the tab
    // is painted.
    if (QTableView *view = KomplTab::TestSeam::partsView(*tab, 1))
        view->viewport()->repaint();
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform plugin is picked when the application object is built, so this must come first.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    LocalServer server;
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    // Its project id, 10, must agree with the project path registered below, or unfolding the card
    // would ask for a path with no answer.
    const QJsonObject task{{QStringLiteral("id"), 1},
                           {QStringLiteral("quilmoNum"), 2001},
                           {QStringLiteral("projectId"), 10},
                           {QStringLiteral("subarea"), QStringLiteral("main")},
                           {QStringLiteral("projectName"), QStringLiteral("Изделие")},
                           {QStringLiteral("partCount"), kParts}};
    server.on("GET", QStringLiteral("/prod/kompl"),
              LocalServer::Answer::json(
                  QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("tasks"), QJsonArray{task}}}));
    server.on("GET", QStringLiteral("/prod/project/10"), LocalServer::Answer::json(project()));

    KomplTab tab(QStringLiteral("admin@quilmo.local"), {});
    tab.resize(1400, 900);
    tab.show();
    QCoro::waitFor(tab._loadKompl());
    // An empty task list would give a default-constructed task here rather than an access out of
    // range.
    const ProdTask kitting = KomplTab::TestSeam::tasks(tab).value(0);

    QElapsedTimer timer;
    timer.start();
    // Asks the client directly, without the tab, which gives the cost of the read to set beside
    // the first unfolding.
    const Api::Result<ProdTree> read = QCoro::waitFor(ApiClient::prodProject(kitting.projectId));
    const qint64 readMs = timer.elapsed();
    if (!read) {
        benchCannotMeasure("unfolding a stored composition of 6,000 parts (worst of 10)",
                           "the project did not read");
        return 1;
    }
    timer.restart();
    toggle(tab, kitting.id);
    paint(&tab);
    const qint64 firstMs = timer.elapsed();
    const int rows = KomplTab::TestSeam::partsView(tab, 1)
                         ? KomplTab::TestSeam::partsView(tab, 1)->model()->rowCount()
                         : 0;

    qint64 worstMs = 0;
    qint64 totalNs = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The clock restarts after this call, so folding is left out of the round's time.
        toggle(tab, kitting.id); // folds
        timer.restart();
        toggle(tab, kitting.id);
        paint(&tab);
        const qint64 ns = timer.nsecsElapsed();
        totalNs += ns;
        // Whole milliseconds, rounded down: 99.9 ms counts as 99 and stays within the limit of 99
        // passed below, while 100.0 ms counts as 100 and is over. The average is taken from the
        // nanoseconds and keeps its fraction.
        worstMs = std::max(worstMs, ns / 1'000'000);
    }
    QTextStream out(stdout);
    out << "kitting composition " << rows << " of " << read->items.size()
        << " parts: the project read alone (request, answer, records) " << readMs
        << " ms; first unfolding (read, filter, draw) " << firstMs << " ms; unfolding the stored composition "
        << double(totalNs) / 1e6 / kRounds << " ms on average, worst " << worstMs << " ms" << Qt::endl;
    const bool within = benchFigure("unfolding a stored composition of 6,000 parts (worst of 10)",
                                    double(worstMs), "ms", kBudgetMs - 1);
    // A fast run that shows fewer rows than the project has parts still fails, so speed cannot
    // come from drawing less.
    return rows == kParts && within ? 0 : 1;
}

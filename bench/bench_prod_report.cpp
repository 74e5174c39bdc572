#include "bench_report.h"
#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/api_json.h"
#include "core/net/server_config.h"
#include "core/platform/freed_memory.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "demo.h"
#include "production/prod_card_list.h"
#include "production/prod_report_screen.h"
#include "resident_memory.h"
#include "support/local_server.h"
#include "support/test_flight.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <optional>

// The production report over the development server's big plant (/dev/prod-launch-big: 2,309 projects with
// 20,009 nodes), served in-process by the demo's own routes: the time from opening the screen to its first
// rows painted, and the resident memory over the screen below it while the report is open, once scrolled to
// its end and after leaving it, twice (the second round must not grow on the first). Run with
// QT_QPA_PLATFORM=offscreen. Ends by itself within 2 minutes 30 s: each of the two waits for rows gives up
// after 30 s and says it could not measure, and the paging stops after 60 s wherever it is.
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

constexpr int kWaitMs = 30'000;
constexpr int kScrollCapMs = 60'000;
constexpr double kOpenLimitMb = 60;
constexpr double kFirstRowsLimitMs = 1000;
// What the report may leave behind once left: the caches of the fonts and icons it drew, and heap pages the
// allocator cannot hand back because something long-lived was placed among the report's records.
constexpr double kLeftMb = 15;
// A second round of the same screen must not leave more than the first: allocator noise only.
constexpr double kRoundMarginMb = 4;

double mbOver(qint64 kb, qint64 baseKb)
{
    return double(kb - baseKb) / 1024.0;
}

// Runs the event loop until done() holds, at most kWaitMs; whether it came to hold. It sleeps between
// events (a tick wakes it to look again), so the wait takes no time from the screen it measures.
template <typename Done> bool waitUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (clock.elapsed() > kWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Marks the first paint of a project card: the first rows on the screen.
class FirstRowsPaint : public QObject
{
public:
    FirstRowsPaint() { qApp->installEventFilter(this); }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<ProdLazyCard *>(watched))
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

// Lets the deferred deletions of a popped screen run.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

struct Round
{
    double firstRowsMs = 0;
    qint64 openKb = 0;
    qint64 scrolledKb = 0;
    qint64 leftKb = 0;
};

// Opens the report over the home screen as the hub does, waits for its first rows, lets it settle, then
// goes back.
std::optional<Round> openAndLeave(Navigator &navigator, bool scrollThrough)
{
    Round round;
    QElapsedTimer clock;
    clock.start();
    auto *screen = new ProdReportScreen;
    const FirstRowsPaint paint;
    navigator.push(screen);
    if (!waitUntil([&paint] { return paint.painted(); })) {
        std::printf("  still unpainted after %lld ms, %zd cards\n", clock.elapsed(),
                    screen->list()->cards().size());
        return std::nullopt;
    }
    round.firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
    settle();
    round.openKb = residentKb();
    std::printf("  %zd cards, first rows painted %.1f ms after opening, resident %.1f MB\n",
                screen->list()->cards().size(), round.firstRowsMs, double(round.openKb) / 1024);
    if (scrollThrough) {
        // Through the whole list a screenful at a time, as a reader paging down would.
        QScrollBar *bar = screen->list()->scroll()->verticalScrollBar();
        clock.restart();
        while (bar->value() < bar->maximum() && clock.elapsed() < kScrollCapMs) {
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        settle();
        round.scrolledKb = residentKb();
        std::printf("  paged to %s in %lld ms, resident %.1f MB\n",
                    bar->value() < bar->maximum() ? "the cap" : "the end", clock.elapsed(),
                    double(round.scrolledKb) / 1024);
    }
    navigator.pop();
    settle();
    round.leftKb = residentKb();
    std::printf("  left: resident %.1f MB\n", double(round.leftKb) / 1024);
    return round;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Theme::apply(app); // the client's fonts, style and style sheet: what each widget costs depends on them
    LocalServer server;
    Demo::installProd(server);
    Demo::installProdLaunch(server);
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    const Api::Reply big =
        QCoro::waitFor(testSend(Api::ActionRequest::post(u"/dev/prod-launch-big"_s, Api::JsonBody(), 60s)));
    if (!Api::readStatus(big)) {
        benchCannotMeasure("report: first rows", "the big plant was not added");
        return 1;
    }
    // The server's own answers are built in this process: read both lists once, so that the memory they
    // take while being served is in the figure of the home screen too.
    QCoro::waitFor(Api::get(u"/prod/projects"_s, 30s));
    QCoro::waitFor(Api::get(u"/prod/nodes"_s, 30s));

    Navigator navigator;
    navigator.resize(1600, 1000);
    navigator.push(new QWidget);
    navigator.show();
    settle();
    // What the server's answers freed must not stand in the home figure as room the report then fills.
    releaseFreedMemory();
    const qint64 homeKb = residentKb();
    std::printf("home: resident %.1f MB\n", double(homeKb) / 1024);

    std::printf("first opening\n");
    const std::optional<Round> first = openAndLeave(navigator, true);
    std::printf("second opening\n");
    const std::optional<Round> second = first ? openAndLeave(navigator, false) : std::nullopt;
    if (!first || !second) {
        benchCannotMeasure("report: first rows", "the report showed no rows within 30 s");
        return 1;
    }
    benchFigure("report 20,009 nodes: first rows shown", first->firstRowsMs, "ms", kFirstRowsLimitMs);
    benchFigure("report open: memory over home", mbOver(first->openKb, homeKb), "MB", kOpenLimitMb);
    benchFigure("report scrolled to the end: memory over home", mbOver(first->scrolledKb, homeKb), "MB",
                kOpenLimitMb);
    benchFigure("report opened again: memory over home", mbOver(second->openKb, homeKb), "MB", kOpenLimitMb);
    benchFigure("report left: memory over home", mbOver(first->leftKb, homeKb), "MB", kLeftMb);
    benchFigure("report left again: memory over first leaving", mbOver(second->leftKb, first->leftKb), "MB",
                kRoundMarginMb);
    return 0;
}

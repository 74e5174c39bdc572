#include "bench_report.h"
#include "core/ui/theme.h"
#include "cutting/cut_calc_screen.h"
#include "cutting/nest_intake.h"
#include "cutting/sheet_painter.h"
#include "support/recording_file_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

// The whole cutting calculation as the user gets it: an order of 20 drawings making 30,000 parts is read
// into the real cutting screen (offscreen), then "Рассчитать" is clicked and the clock runs until every
// sheet thumbnail in the first view has been painted with its parts. A 2 ms timer on the window's thread
// records the longest gap between its turns meanwhile: the longest time the window could not answer. Then
// the layouts are scrolled through page by page, each page's thumbnails drawn, and the longest gap is taken
// the same way.
// Limits: 1500 ms from the click to the first sheets; 100 ms for any stall, about the longest pause a user
// does not notice as the window hanging (a reaction within a tenth of a second reads as immediate).
// Ends by itself: the whole run is capped at 120 s; past the cap it says it could not measure and exits.
namespace {

constexpr int kDrawings = 20;
constexpr int kQuantity = 1500; // 20 × 1,500 = 30,000 parts
constexpr int kCapMs = 120'000;
constexpr double kShownLimitMs = 1500;
constexpr double kStallLimitMs = 100;

void group(QByteArray &out, int code, const QByteArray &value)
{
    out += QByteArray::number(code) + '\n' + value + '\n';
}

void group(QByteArray &out, int code, double value)
{
    group(out, code, QByteArray::number(value, 'f', 3));
}

// A closed polyline; a vertex's bulge bends the segment that leaves it into an arc.
struct Vertex
{
    double x = 0;
    double y = 0;
    double bulge = 0;
};

void polyline(QByteArray &out, const QList<Vertex> &vertices)
{
    group(out, 0, "LWPOLYLINE");
    group(out, 8, "0");
    group(out, 90, QByteArray::number(vertices.size()));
    group(out, 70, "1");
    for (const Vertex &v : vertices) {
        group(out, 10, v.x);
        group(out, 20, v.y);
        if (v.bulge != 0)
            group(out, 42, v.bulge);
    }
}

void circle(QByteArray &out, double x, double y, double r)
{
    group(out, 0, "CIRCLE");
    group(out, 8, "0");
    group(out, 10, x);
    group(out, 20, y);
    group(out, 40, r);
}

constexpr double kQuarter = 0.41421356; // the bulge of a quarter circle

// A w × h outline with corners rounded to r.
QList<Vertex> roundedRectangle(double w, double h, double r)
{
    return {{r, 0},     {w - r, 0, kQuarter}, {w, r},     {w, h - r, kQuarter},
            {w - r, h}, {r, h, kQuarter},     {0, h - r}, {0, r, kQuarter}};
}

// A slot of length l and width d along x, starting at (x, y).
QList<Vertex> slot(double x, double y, double l, double d)
{
    return {{x, y - d / 2}, {x + l, y - d / 2, 1}, {x + l, y + d / 2}, {x, y + d / 2, 1}};
}

// Drawing i: rounded plates with holes and slots, flanges, angles with fillets and notched strips of 55 to
// 185 mm, the kinds a laser order is made of: a few hundred points per part once the arcs are sampled.
QByteArray drawing(int i)
{
    QByteArray out = "0\nSECTION\n2\nENTITIES\n";
    const double w = 55 + (i * 37) % 130;
    const double h = 35 + (i * 53) % 110;
    const double hole = std::min(w, h) / 10;
    switch (i % 4) {
    case 0:
        polyline(out, roundedRectangle(w, h, hole));
        for (int k = 0; k < 4; ++k)
            circle(out, k % 2 ? w - 2 * hole : 2 * hole, k / 2 ? h - 2 * hole : 2 * hole, hole / 2);
        polyline(out, slot(w / 3, h / 2, w / 3, hole));
        break;
    case 1:
        circle(out, w / 2, w / 2, w / 2);
        circle(out, w / 2, w / 2, w / 5);
        for (int k = 0; k < 6; ++k)
            circle(out, w / 2 + w * 0.35 * std::cos(k * M_PI / 3), w / 2 + w * 0.35 * std::sin(k * M_PI / 3),
                   w / 20);
        break;
    case 2:
        polyline(out, {{0, 0},
                       {w, 0},
                       {w, h / 3},
                       {w / 3 + hole, h / 3, -kQuarter},
                       {w / 3, h / 3 + hole},
                       {w / 3, h},
                       {0, h}});
        circle(out, w / 6, h / 6, hole / 2);
        circle(out, 5 * w / 6, h / 6, hole / 2);
        break;
    default:
        polyline(out, {{0, 0},
                       {w, 0},
                       {w, h},
                       {2 * w / 3, h},
                       {2 * w / 3, h / 2, 1},
                       {w / 3, h / 2},
                       {w / 3, h},
                       {0, h}});
        circle(out, w / 6, h / 4, hole / 2);
        circle(out, 5 * w / 6, h / 4, hole / 2);
        break;
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

// Four metal-and-thickness groups: two on the smaller sheet, two on the larger one.
QString fileName(int i)
{
    static const char *const kinds[] = {"Ст3 с2", "Ст3 с3", "Ст3 с5", "Ст3 Чеч с4"};
    return QString::fromUtf8(kinds[i % 4]) + u"к"_s + QString::number(kQuantity) + u" деталь "_s +
           QString::number(i + 1) + u".dxf"_s;
}

[[noreturn]] void cannotMeasure(const char *why)
{
    benchCannotMeasure("cutting calculation: click to first sheets", why);
    std::_Exit(1);
}

// The longest gap between two turns of a 2 ms timer on the window's thread since the last reset.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
            m_clock.restart();
        });
    }
    void reset()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    double longestMs()
    {
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0;
};

// The thumbnails in view, and whether any of them still waits for its drawing.
struct SheetsInView
{
    int count = 0;
    bool waiting = false;
};

SheetsInView sheetsInView(const QList<SheetCanvas *> &canvases)
{
    SheetsInView view;
    for (const SheetCanvas *canvas : canvases) {
        if (canvas->visibleRegion().isEmpty())
            continue;
        ++view.count;
        view.waiting = view.waiting || !canvas->drawn();
    }
    return view;
}

// Turns the event loop until `done` holds; the cap ends a wait that never does.
template <typename Done> void spinUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

QPushButton *buttonNamed(const QWidget &root, const QString &text)
{
    for (QPushButton *button : root.findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    QTimer::singleShot(kCapMs, [] { cannotMeasure("not done within the 120 s cap"); });

    QTemporaryDir dir;
    for (int i = 0; i < kDrawings; ++i) {
        QFile file(dir.filePath(fileName(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(drawing(i)) < 0)
            cannotMeasure("cannot write the drawings");
    }

    RecordingFileDialogs dialogs;
    dialogs.answer(dir.path());
    CutCalcScreen screen;
    screen.resize(1400, 950);
    screen.show();
    QPushButton *folder = buttonNamed(screen, u"или папка"_s);
    if (!folder)
        cannotMeasure("no \"или папка\" button");
    folder->click();
    spinUntil([&] { return !screen.intake()->_reading; });
    int pieces = 0;
    qsizetype points = 0;
    for (const PartSpec &part : std::as_const(screen.intake()->_parts)) {
        pieces += part.usable() ? part.quantity : 0;
        for (const QList<Vec2> &contour : part.geometry ? part.geometry->contours : QList<QList<Vec2>>())
            points += contour.size();
    }
    if (pieces != kDrawings * kQuantity)
        cannotMeasure("the drawings did not give 30,000 usable parts");
    QPushButton *calc = buttonNamed(screen, u"Рассчитать"_s);
    if (!calc || !calc->isEnabled())
        cannotMeasure("no active \"Рассчитать\" button");
    QCoreApplication::processEvents();

    StallMeter stalls;
    stalls.reset();
    QElapsedTimer clock;
    clock.start();
    calc->click();
    // The thumbnails come with the result, a batch per turn; looked up until all are there, not at every
    // turn.
    QList<SheetCanvas *> canvases;
    const auto lookUp = [&] {
        const std::optional<NestingResult> &shown = screen.intake()->_result.result();
        if (shown && canvases.size() < shown->layouts.size())
            canvases = screen.findChildren<SheetCanvas *>();
    };
    spinUntil([&] {
        lookUp();
        const SheetsInView view = sheetsInView(canvases);
        return view.count > 0 && !view.waiting;
    });
    // The last drawing asked for its paint; it runs in the next turn of the loop.
    const int firstView = sheetsInView(canvases).count;
    QCoreApplication::processEvents();
    const double shownMs = clock.nsecsElapsed() / 1e6;
    const double stallMs = stalls.longestMs();

    const std::optional<NestingResult> &result = screen.intake()->_result.result();
    if (!result)
        cannotMeasure("no result after the click");
    std::printf(
        "%d drawings of %lld points on average, %d parts, %lld sheets; %d thumbnails in the first view\n",
        kDrawings, static_cast<long long>(points / kDrawings), pieces,
        static_cast<long long>(result->layouts.size()), firstView);
    benchFigure("cutting calculation: click to first sheets", shownMs, "ms", kShownLimitMs);
    benchFigure("cutting calculation: longest stall until then", stallMs, "ms", kStallLimitMs);

    // Through all the sheets a page at a time, every thumbnail that comes into view drawn and painted before
    // the next page.
    auto *scroll = screen.findChild<QScrollArea *>();
    QScrollBar *bar = scroll->verticalScrollBar();
    stalls.reset();
    clock.restart();
    int pages = 0;
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::processEvents(); // the paint that asks for the drawings
        spinUntil([&] {
            lookUp();
            return !sheetsInView(canvases).waiting;
        });
        QCoreApplication::processEvents(); // the paint that shows them
        ++pages;
    }
    std::printf("scrolled %d pages with their drawings in %.0f ms\n", pages, clock.nsecsElapsed() / 1e6);
    benchFigure("cutting calculation: longest stall scrolling the sheets", stalls.longestMs(), "ms",
                kStallLimitMs);
    return 0;
}

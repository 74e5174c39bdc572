#include "bench_report.h"
#include "cutting/nest_dxf_parse.h"
#include "cutting/nest_stitch.h"
#include "dxf_bench_drawing.h"
#include "nest_dxf_shapes.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>

// The nesting reader's throughput on one core over a generated drawing of some tens of megabytes (every
// entity kind, blocks inserted singly and as arrays) and over its Windows-1251 twin, then the time to stitch
// 200,000 loose lines into chains. Ends within about a minute: ten reads of some tens of megabytes and one
// stitching. Then how the time of a polyline of half circles grows with its vertices, and the time to stitch
// a star of 200,000 lines from one point (the reader's tests feed both; walking the used pieces again per
// chain, or copying the points per arc, would show here).
namespace {

constexpr int kRounds = 5;
constexpr int kLooseLines = 200'000;
constexpr double kMinMegabytesPerSecond = 150;

double bestMegabytesPerSecond(const QByteArray &bytes, QTextStream &out, const char *label)
{
    double best = 0;
    qsizetype contours = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        contours = nestParseDxf(bytes).contours.size();
        best = std::max(best, bytes.size() / 1e6 / (timer.nsecsElapsed() / 1e9));
    }
    out << label << ": " << bytes.size() / 1e6 << " MB, " << contours << " contours, best of " << kRounds
        << ": " << best << " MB/s" << Qt::endl;
    return best;
}

void stitching(QTextStream &out)
{
    // Squares of four loose sides each, sides drawn in alternating directions, laid out on a grid.
    QList<QList<Vec2>> lines;
    lines.reserve(kLooseLines);
    for (int i = 0; lines.size() < kLooseLines; ++i) {
        const double x = (i % 500) * 20.0;
        const double y = (i / 500) * 20.0;
        lines.append({{x, y}, {x + 10, y}});
        lines.append({{x + 10, y + 10}, {x + 10, y}});
        lines.append({{x + 10, y + 10}, {x, y + 10}});
        lines.append({{x, y}, {x, y + 10}});
    }
    QElapsedTimer timer;
    timer.start();
    const StitchResult result = stitchContours(lines, QList<bool>(lines.size(), false));
    out << "stitching " << lines.size() << " loose lines into " << result.contours.size()
        << " contours: " << timer.nsecsElapsed() / 1e6 << " ms\n";
}

// The fastest of three reads, in nanoseconds.
double fastestRead(const QByteArray &bytes)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        nestParseDxf(bytes);
        best = std::min(best, timer.nsecsElapsed());
    }
    return double(best);
}

bool growth()
{
    // Four times the vertices: about four times the time, where copying the points per arc gave sixteen.
    const double small = fastestRead(NestDxfShapes::bulgedPolyline(4'000));
    const double large = fastestRead(NestDxfShapes::bulgedPolyline(16'000));
    bool ok = benchFigure("bulged polyline, 4x the vertices: time ratio", large / small, "x", 9);
    constexpr int kLines = 200'000;
    QList<QList<Vec2>> star;
    star.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        star.append({{0, 0}, {std::cos(i * 1e-5) * (1 + i), std::sin(i * 1e-5) * (1 + i)}});
    QElapsedTimer timer;
    timer.start();
    stitchContours(star, QList<bool>(kLines, false));
    ok = benchFigure("stitching a star of 200 000 lines", timer.nsecsElapsed() / 1e6, "ms", 60'000) && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    const int parts = argc > 1 ? QByteArray(argv[1]).toInt() : 25'000;
    QTextStream out(stdout);
    const QByteArray utf8 = DxfBenchDrawing::drawing(parts, "B", true);
    // Cyrillic block names and text in Windows-1251: not UTF-8, so the reader takes the other decoding.
    const QByteArray cp1251 = DxfBenchDrawing::drawing(parts, "\xC4\xE5\xF2\xE0\xEB\xFC", true)
                                  .replace("Деталь", "\xC4\xE5\xF2\xE0\xEB\xFC");
    benchFigure("nesting DXF reader throughput, UTF-8", bestMegabytesPerSecond(utf8, out, "UTF-8"), "MB/s",
                kMinMegabytesPerSecond, Better::Higher);
    benchFigure("nesting DXF reader throughput, Windows-1251",
                bestMegabytesPerSecond(cp1251, out, "Windows-1251"), "MB/s", kMinMegabytesPerSecond,
                Better::Higher);
    stitching(out);
    return growth() ? 0 : 1;
}

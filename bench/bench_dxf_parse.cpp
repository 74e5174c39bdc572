#include "dxf_bench_drawing.h"
#include "shared/dxf/dxf_heavy_shapes.h"
#include "shared/dxf/dxf_parse.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

// Reads a generated drawing of some tens of megabytes holding every entity kind the reader draws, plus block
// arrays, and prints the throughput on one core. Then reads the shapes that once made the work grow faster
// than the file at two sizes each: with linear work the time doubles with the size, and 1 MB stays under 1 s.
namespace {

constexpr int kRounds = 5;

// Seconds for one read; a read that ends with the reader's own error counts as finished.
double secondsFor(const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    try {
        parseDxf(bytes);
    } catch (const DxfReadError &) {
    }
    return timer.nsecsElapsed() / 1e9;
}

void heavyShapes(QTextStream &out)
{
    struct Shape
    {
        const char *name;
        QByteArray (*make)(int);
        int atOneMegabyte;
    };
    const Shape shapes[]{{"invented kinds", DxfHeavyShapes::manyKinds, 115'000},
                         {"long spline", DxfHeavyShapes::longSpline, 45'000},
                         {"fat line in nested blocks", DxfHeavyShapes::nestedFatLine, 170'000}};
    for (const Shape &shape : shapes) {
        for (const int size : {shape.atOneMegabyte / 2, shape.atOneMegabyte}) {
            const QByteArray bytes = shape.make(size);
            out << shape.name << ": " << bytes.size() / 1e6 << " MB in " << secondsFor(bytes) << " s\n";
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int parts = argc > 1 ? QByteArray(argv[1]).toInt() : 25'000;
    const QByteArray bytes = DxfBenchDrawing::drawing(parts);
    QTextStream out(stdout);
    double best = 0;
    qsizetype points = 0;
    qsizetype polys = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const DxfDrawing result = parseDxf(bytes);
        const double seconds = timer.nsecsElapsed() / 1e9;
        polys = result.polys.size();
        points = 0;
        for (const DxfPoly &poly : result.polys)
            points += poly.points.size();
        best = std::max(best, bytes.size() / 1e6 / seconds);
    }
    out << "input " << bytes.size() / 1e6 << " MB, " << polys << " polylines, " << points << " points\n"
        << "best of " << kRounds << ": " << best << " MB/s\n";
    heavyShapes(out);
    return 0;
}

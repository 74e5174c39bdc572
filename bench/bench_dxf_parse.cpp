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

constexpr int kBlocks = 4;
constexpr int kInsertsPerBlock = 400;
constexpr int kRounds = 5;

void group(QByteArray &out, int code, const QByteArray &value)
{
    out += QByteArray::number(code);
    out += "\r\n";
    out += value;
    out += "\r\n";
}

void group(QByteArray &out, int code, double value)
{
    group(out, code, QByteArray::number(value, 'f', 6));
}

void part(QByteArray &out, double x, double y)
{
    group(out, 0, "LINE");
    group(out, 8, "CONTOUR");
    group(out, 10, x);
    group(out, 20, y);
    group(out, 11, x + 120.5);
    group(out, 21, y + 3.25);
    group(out, 0, "CIRCLE");
    group(out, 10, x + 10);
    group(out, 20, y + 10);
    group(out, 40, 4.5);
    group(out, 0, "ARC");
    group(out, 10, x);
    group(out, 20, y);
    group(out, 40, 30.0);
    group(out, 50, 350.0);
    group(out, 51, 95.0);
    group(out, 0, "LWPOLYLINE");
    group(out, 90, "6");
    group(out, 70, "1");
    for (int v = 0; v < 6; ++v) {
        group(out, 10, x + v * 7.0);
        group(out, 20, y + (v % 2) * 5.0);
        if (v % 3 == 0)
            group(out, 42, 0.4142);
    }
    group(out, 0, "POLYLINE");
    group(out, 66, "1");
    group(out, 70, "0");
    for (int v = 0; v < 4; ++v) {
        group(out, 0, "VERTEX");
        group(out, 10, x + v);
        group(out, 20, y - v);
    }
    group(out, 0, "SEQEND");
    group(out, 0, "ELLIPSE");
    group(out, 10, x);
    group(out, 20, y);
    group(out, 11, 12.0);
    group(out, 21, 3.0);
    group(out, 40, 0.5);
    group(out, 0, "SPLINE");
    group(out, 71, "3");
    for (const double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0})
        group(out, 40, k);
    for (int v = 0; v < 5; ++v) {
        group(out, 10, x + v * 3.0);
        group(out, 20, y + (v % 2) * 4.0);
    }
    group(out, 0, "POINT");
    group(out, 10, x);
    group(out, 20, y);
    group(out, 0, "SOLID");
    for (const int code : {10, 20, 11, 21, 12, 22, 13, 23})
        group(out, code, x + code % 7);
    group(out, 0, "TEXT");
    group(out, 1, "Деталь");
    group(out, 10, x);
    group(out, 20, y);
}

QByteArray drawing(int parts)
{
    QByteArray out;
    group(out, 0, "SECTION");
    group(out, 2, "HEADER");
    group(out, 9, "$ACADVER");
    group(out, 1, "AC1015");
    group(out, 0, "ENDSEC");
    group(out, 0, "SECTION");
    group(out, 2, "BLOCKS");
    for (int b = 0; b < kBlocks; ++b) {
        group(out, 0, "BLOCK");
        group(out, 2, "B" + QByteArray::number(b));
        part(out, 0, 0);
        group(out, 0, "ENDBLK");
    }
    group(out, 0, "ENDSEC");
    group(out, 0, "SECTION");
    group(out, 2, "ENTITIES");
    for (int i = 0; i < parts; ++i)
        part(out, (i % 100) * 150.0, (i / 100) * 60.0);
    for (int b = 0; b < kBlocks; ++b) {
        for (int i = 0; i < kInsertsPerBlock; ++i) {
            group(out, 0, "INSERT");
            group(out, 2, "B" + QByteArray::number(b));
            group(out, 10, i * 200.0);
            group(out, 20, -1000.0 * (b + 1));
            group(out, 41, 1.5);
            group(out, 42, 1.5);
            group(out, 50, 30.0);
        }
    }
    group(out, 0, "ENDSEC");
    group(out, 0, "EOF");
    return out;
}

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
    const QByteArray bytes = drawing(parts);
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

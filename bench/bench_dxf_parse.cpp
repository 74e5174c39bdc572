#include "dxf_bench_drawing.h"
#include "shared/dxf/dxf_heavy_shapes.h"
#include "shared/dxf/dxf_parse.h"

#include "bench_report.h"
#ifdef QUILMO_HAVE_DXFLIB
#include "dxflib_read.h"
#endif

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

#include <sched.h>

#include <cstdio>
#include <optional>
#include <span>

// Reads a generated drawing of some tens of megabytes holding every entity kind the reader draws, plus block
// arrays, and prints the throughput on one core. Then each reader (this program's and, when the build found
// it, dxflib) reads the same drawing from a file in a process of its own on the same core: the whole time and
// the process's peak memory against the file's size. Last, the shapes that once made the work grow faster
// than the file, at two sizes each: with linear work the time doubles with the size, and 1 MB stays under 1
// s. Ends within about a minute: five reads in this process, a few child processes, each bounded below.
namespace {

constexpr int kRounds = 5;
constexpr int kChildRounds = 3;
constexpr int kChildTimeoutMs = 60'000;
constexpr double kMinMegabytesPerSecond = 150;
constexpr double kMaxPeakPerFileSize = 2.5;

// The process's own resident memory, now (VmRSS) or at its peak (VmHWM), in kilobytes (getrusage would also
// count the parent's pages the child held before it started the reader's program).
long statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The child: reads the file with one reader and prints "<seconds> <peak kilobytes> <kilobytes before>": the
// memory the reading took is the peak over what the process held before it (its libraries, mostly).
int readInChild(const QString &reader, const QString &path)
{
    const long before = statusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    if (reader == QLatin1String("quilmo")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        parseDxf(file.readAll());
    } else {
#ifdef QUILMO_HAVE_DXFLIB
        dxflibRead(QFile::encodeName(path).constData());
#else
        return 1;
#endif
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%.6f %ld %ld\n", seconds, statusKilobytes("VmHWM:"), before);
    return 0;
}

struct ChildFigures
{
    double seconds = 0;   // the best of the rounds
    double peakMb = 0;    // the process's peak, the largest of the rounds
    double readingMb = 0; // the peak over the memory held before the reading, the largest of the rounds
};

std::optional<ChildFigures> childFigures(const QString &reader, const QString &path)
{
    ChildFigures figures;
    for (int round = 0; round < kChildRounds; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), reader, path});
        if (!child.waitForFinished(kChildTimeoutMs) || child.exitCode() != 0) {
            child.kill();
            child.waitForFinished();
            return std::nullopt;
        }
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        if (words.size() != 3)
            return std::nullopt;
        const double seconds = words[0].toDouble();
        figures.seconds = round == 0 ? seconds : std::min(figures.seconds, seconds);
        figures.peakMb = std::max(figures.peakMb, words[1].toDouble() / 1024);
        figures.readingMb = std::max(figures.readingMb, (words[1].toDouble() - words[2].toDouble()) / 1024);
    }
    return figures;
}

// Both readers on the same file, one process per read, on the core this bench runs on.
void readersSideBySide(const QByteArray &bytes, QTextStream &out)
{
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        benchCannotMeasure("viewer DXF reader peak memory per file size", "the drawing could not be written");
        return;
    }
    const double megabytes = bytes.size() / 1e6;
    const double fileMb = bytes.size() / 1048576.0;
    const auto ours = childFigures(QStringLiteral("quilmo"), file.fileName());
    if (!ours) {
        benchCannotMeasure("viewer DXF reader peak memory per file size", "the reading process failed");
        return;
    }
    out << "whole process, file to drawing: " << megabytes / ours->seconds << " MB/s, peak " << ours->peakMb
        << " MB, of which the reading " << ours->readingMb << " MB, for a " << fileMb << " MB file"
        << Qt::endl;
#ifdef QUILMO_HAVE_DXFLIB
    if (const auto theirs = childFigures(QStringLiteral("dxflib"), file.fileName())) {
        out << "dxflib, same file: " << megabytes / theirs->seconds << " MB/s, peak " << theirs->peakMb
            << " MB, of which the reading " << theirs->readingMb << " MB\n"
            << "ratio (this reader / dxflib): speed " << theirs->seconds / ours->seconds << ", peak memory "
            << ours->peakMb / theirs->peakMb << Qt::endl;
    }
#else
    out << "dxflib not found by the build: no comparison" << Qt::endl;
#endif
    benchFigure("viewer DXF reader peak memory per file size", ours->readingMb / fileMb, "x",
                kMaxPeakPerFileSize);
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
            const double seconds = secondsFor(bytes);
            out << shape.name << ": " << bytes.size() / 1e6 << " MB in " << seconds << " s\n";
            // Read in quadratic time these took from 14 s to a minute; a linear read, a small fraction of a
            // second.
            if (size == shape.atOneMegabyte)
                benchFigure(QByteArray("viewer DXF reader, 1 MB of ").append(shape.name).constData(),
                            seconds * 1e3, "ms", 5'000);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--read")
        return readInChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    // One core for this process and the readers' processes alike.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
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
        polys = result.polyCount;
        points = 0;
        result.forEachPoly([&](std::span<const QPointF> line, bool) { points += qsizetype(line.size()); });
        best = std::max(best, bytes.size() / 1e6 / seconds);
    }
    out << "input " << bytes.size() / 1e6 << " MB, " << polys << " polylines, " << points << " points\n"
        << "best of " << kRounds << ": " << best << " MB/s" << Qt::endl;
    benchFigure("viewer DXF reader throughput", best, "MB/s", kMinMegabytesPerSecond, Better::Higher);
    readersSideBySide(bytes, out);
    heavyShapes(out);
    return 0;
}

/*
 * Runs as a parent and as its own children. Without --only it starts its own executable once per
 * job and engine, one after another, and each child leaves its result in a temporary file and its
 * figures on one line of standard output. The parent reads the file back through the stream
 * operators, parses the line into a table, compares the two results of a job and prints the
 * figures. The writing and reading operators therefore have to agree field by field, as do the
 * keys printed by the child and those looked up by the parent.
 */
#include "bench_report.h"
#include "cutting/nest_engine.h"
#include "realistic_order.h"
#include "reference/nest_samples.h"
#include "reference/nesting_reference.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace NestSamples;

// The results cross from the engines' processes in files, every double to the last bit.
static QDataStream &operator<<(QDataStream &out, const SheetFormat &f)
{
    // The stream holds bare values without field names, so the order here is the format, and the
    // reader below has to repeat it.
    return out << f.width << f.length;
}

static QDataStream &operator>>(QDataStream &in, SheetFormat &f)
{
    return in >> f.width >> f.length;
}

// A field added to the struct must go into both operators. Otherwise the parent would see its
// default value on both sides and miss a difference in it.
static QDataStream &operator<<(QDataStream &out, const PlacedPart &p)
{
    return out << p.key << p.name << p.rotation << p.dx << p.dy << p.width << p.height << p.x << p.y;
}

static QDataStream &operator>>(QDataStream &in, PlacedPart &p)
{
    return in >> p.key >> p.name >> p.rotation >> p.dx >> p.dy >> p.width >> p.height >> p.x >> p.y;
}

static QDataStream &operator<<(QDataStream &out, const SheetLayout &l)
{
    // The format goes through the SheetFormat operator, which must be declared above this one.
    return out << l.thickness << l.format << l.placed << l.usedArea << l.metalLabel << l.isSheet;
}

static QDataStream &operator>>(QDataStream &in, SheetLayout &l)
{
    return in >> l.thickness >> l.format >> l.placed >> l.usedArea >> l.metalLabel >> l.isSheet;
}

static QDataStream &operator<<(QDataStream &out, const ThicknessSummary &s)
{
    return out << s.thickness << s.format << s.sheetCount << s.partCount << s.usedArea << s.metalLabel
               << s.metalKnown << s.cutLength << s.pierces;
}

static QDataStream &operator>>(QDataStream &in, ThicknessSummary &s)
{
    return in >> s.thickness >> s.format >> s.sheetCount >> s.partCount >> s.usedArea >> s.metalLabel >>
           s.metalKnown >> s.cutLength >> s.pierces;
}

// Nests a realistic order with both engines, each in a process of its own so that its peak memory is its own,
// compares the results to the last bit and prints time, ratio, sheets and memory. Exits with 1 when the
// engines disagree. The whole run ends within 280 s: an engine's process still running then is stopped, and
// the bench says it could not measure instead of comparing.
namespace {

// One budget for the whole run, not for each engine: if the first child takes 100 s, 180 s are
// left for all the others.
constexpr int kCapSeconds = 280;

constexpr int kManyPieces = 99'999;

// A single rectangle with a huge quantity, so the load comes from the number of pieces and not
// from the variety of shapes.
NestingInput manySmallPieces()
{
    NestingInput input;
    input.parts = {job(u"шайба"_s, {rectangle(20, 20)}, 2, kManyPieces, MaterialInfo::st3())};
    return input;
}

long peakKilobytes()
{
    // ru_maxrss is the highest resident size the process has reached, in kilobytes on Linux. It
    // never falls, so two engines in one process would hide each other's peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child: one engine on one job; prints its figures and leaves the result in a file.
int runOne(const QString &jobName, const QString &engine, const QString &outPath)
{
    // Names are not checked: any job but "many" means the realistic order, and any engine but
    // "reference" means the production one.
    const auto input = jobName == u"many"_s ? manySmallPieces() : realisticOrder();
    // Taken once the input exists, so the job's own memory is already in this figure.
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    const auto result = engine == u"reference"_s ? ReferenceNesting::runNesting(input) : runNesting(input);
    // Read before the result is written, which keeps the file's cost out of the engine's time.
    const auto ms = timer.elapsed();
    QFile file(outPath);
    if (!outPath.isEmpty() && file.open(QIODevice::WriteOnly)) {
        QDataStream out(&file);
        out << result.layouts << result.summaries << result.warnings << result.placedTotal;
    }
    qint64 pieces = 0;
    for (const auto &part : input.parts)
        pieces += part.quantity;
    // figuresOf splits this line at spaces and at the first equals sign, so a value must not
    // contain a space. A renamed key must be renamed in main too, where a missing one reads as an
    // empty string.
    std::printf("engine=%s ms=%lld sheets=%lld placed=%d pieces=%lld peak_kb=%ld before_kb=%ld\n",
                qPrintable(engine), qint64(ms), qint64(result.layouts.size()), result.placedTotal, pieces,
                peakKilobytes(), before);
    return 0;
}

NestingResult readResult(const QString &path)
{
    NestingResult result;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        in >> result.layouts >> result.summaries >> result.warnings >> result.placedTotal;
    }
    return result;
}

// "ms=120 sheets=4" becomes ms → 120 and sheets → 4. A word with no equals sign, or with nothing
// before it, is dropped.
QHash<QString, QString> figuresOf(const QByteArray &line)
{
    QHash<QString, QString> figures;
    for (const auto &pair : QString::fromUtf8(line).trimmed().split(u' ')) {
        const auto at = pair.indexOf(u'=');
        if (at > 0)
            figures.insert(pair.left(at), pair.mid(at + 1));
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({u"job"_s, u"realistic or many"_s, u"job"_s});
    parser.addOption({u"only"_s, u"run one engine in this process: production or reference"_s, u"engine"_s});
    parser.addOption({u"out"_s, u"file for the result of --only"_s, u"path"_s});
    parser.process(app);
    // Has to come before the parent's part, or each child would start children of its own.
    if (parser.isSet(u"only"_s))
        return runOne(parser.value(u"job"_s), parser.value(u"only"_s), parser.value(u"out"_s));

    QTemporaryDir dir;
    QTextStream out(stdout);
    const QDeadlineTimer deadline(kCapSeconds * 1000);
    bool agree = true;
    const auto jobs =
        parser.isSet(u"job"_s) ? QStringList{parser.value(u"job"_s)} : QStringList{u"realistic"_s, u"many"_s};
    for (const auto &jobName : jobs) {
        QHash<QString, QHash<QString, QString>> figures;
        for (const auto &engine : {u"reference"_s, u"production"_s}) {
            QProcess child;
            // Only the error channel is passed through. Standard output stays captured, since the
            // figures are read from it.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(
                QCoreApplication::applicationFilePath(),
                {u"--job"_s, jobName, u"--only"_s, engine, u"--out"_s, dir.filePath(jobName + engine)});
            // False both when the time runs out and when the process could not start; the state
            // tells the two apart.
            if (!child.waitForFinished(int(deadline.remainingTime()))) {
                // Read before kill(), after which a process that ran too long would look like one
                // that never started.
                const bool running = child.state() != QProcess::NotRunning;
                child.kill();
                child.waitForFinished();
                const QString why =
                    running ? u"the engine did not finish within the bench's %1 s"_s.arg(kCapSeconds)
                            : u"the engine's process did not start"_s;
                const QByteArray what = (u"nesting "_s + jobName + u", "_s + engine).toUtf8();
                benchCannotMeasure(what.constData(), why.toUtf8().constData());
                return 1;
            }
            figures.insert(engine, figuresOf(child.readAllStandardOutput()));
        }
        const auto difference = firstDifference(readResult(dir.filePath(jobName + u"reference"_s)),
                                                readResult(dir.filePath(jobName + u"production"_s)));
        // Both engines are in the table by now, so the second lookup inserts nothing and the first
        // reference stays valid.
        const auto &ref = figures[u"reference"_s];
        const auto &prod = figures[u"production"_s];
        out << jobName << u": "_s << prod[u"pieces"_s] << u" pieces, "_s << prod[u"placed"_s]
            << u" placed\n"_s;
        for (const auto &[name, f] : {std::pair{u"reference"_s, ref}, std::pair{u"production"_s, prod}})
            out << u"  %1 %2 ms, %3 sheets, peak %4 MB (%5 MB before the run)\n"_s.arg(name, -10)
                       .arg(f[u"ms"_s])
                       .arg(f[u"sheets"_s])
                       .arg(f[u"peak_kb"_s].toDouble() / 1024, 0, 'f', 1)
                       .arg(f[u"before_kb"_s].toDouble() / 1024, 0, 'f', 1);
        // Times are whole milliseconds, so a very quick production run may report 0. The floor of
        // 1 avoids a division by zero: 500 ms against 0 gives 500.
        out << u"  ratio %1×\n"_s.arg(ref[u"ms"_s].toDouble() / std::max(1.0, prod[u"ms"_s].toDouble()), 0,
                                      'f', 1);
        out << (difference.isEmpty() ? u"  results identical\n"_s
                                     : u"  RESULTS DIFFER: "_s + difference + u"\n"_s);
        out.flush();
        // A difference doesn't end the loop: the next job is still measured, and the exit code
        // reports the disagreement at the end.
        agree = agree && difference.isEmpty();
    }
    return agree ? 0 : 1;
}

#include "cutting/nest_engine.h"
#include "reference/nest_samples.h"
#include "reference/nesting_reference.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDataStream>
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
    return out << f.width << f.length;
}

static QDataStream &operator>>(QDataStream &in, SheetFormat &f)
{
    return in >> f.width >> f.length;
}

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
// engines disagree.
namespace {

constexpr quint32 kSeed = 20261214;
constexpr int kDistinctParts = 200;
constexpr int kMaxQuantity = 500;
constexpr int kManyPieces = 99'999;

double between(QRandomGenerator &random, double low, double high)
{
    return low + random.generateDouble() * (high - low);
}

QList<QList<Vec2>> plateWithHoles(QRandomGenerator &random, double w, double h)
{
    QList<QList<Vec2>> contours{rectangle(w, h)};
    const int holes = 2 + random.bounded(5);
    const double r = std::min({w, h, 160.0}) / 8;
    for (int i = 0; i < holes; ++i)
        contours.append(
            circle({w * (i + 1) / (holes + 1), h / 2 + (i % 2 ? r : -r)}, r * between(random, 0.4, 1)));
    return contours;
}

// An open outline: a bent strip drawn as one polyline that does not return to its start.
QList<QList<Vec2>> openBracket(double w, double h)
{
    return {{{0, 0}, {w, 0}, {w, h}, {w / 2, h}, {w / 2, h / 3}, {0, h / 3}}};
}

// 200 parts of six kinds, quantities spread from 1 to 500 (most of them small), Ст3 on sheets of 2 to 5 mm
// and an unknown steel on the strip.
NestingInput realisticOrder()
{
    QRandomGenerator random(kSeed);
    NestingInput input;
    const auto strip = metal(u"09Г2С"_s);
    for (int i = 0; i < kDistinctParts; ++i) {
        QList<QList<Vec2>> contours;
        switch (i % 6) {
        case 0:
            contours = {rectangle(between(random, 30, 800), between(random, 20, 600))};
            break;
        case 1: {
            const double w = between(random, 60, 500);
            const double h = between(random, 60, 500);
            contours = {lShape(w, h, between(random, 15, std::min(w, h) / 2))};
            break;
        }
        case 2:
            contours = plateWithHoles(random, between(random, 80, 600), between(random, 80, 400));
            break;
        case 3: {
            const double r = between(random, 30, 300);
            contours = {circle({r, r}, r, 63), circle({r, r}, r * between(random, 0.3, 0.8), 63)};
            break;
        }
        case 4:
            contours = openBracket(between(random, 20, 300), between(random, 20, 300));
            break;
        default:
            contours = {rectangle(between(random, 600, 2400), between(random, 10, 60))};
            break;
        }
        const int quantity = std::clamp(
            int(std::exp(random.generateDouble() * std::log(double(kMaxQuantity)))), 1, kMaxQuantity);
        const bool onStrip = random.bounded(10) < 3;
        const double thickness = onStrip ? std::array{2.0, 4.0}[random.bounded(2)]
                                         : std::array{2.0, 3.0, 4.0, 5.0}[random.bounded(4)];
        input.parts.append(job(u"деталь %1"_s.arg(i + 1), contours, thickness, quantity,
                               onStrip ? strip : MaterialInfo::st3()));
    }
    return input;
}

NestingInput manySmallPieces()
{
    NestingInput input;
    input.parts = {job(u"шайба"_s, {rectangle(20, 20)}, 2, kManyPieces, MaterialInfo::st3())};
    return input;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child: one engine on one job; prints its figures and leaves the result in a file.
int runOne(const QString &jobName, const QString &engine, const QString &outPath)
{
    const auto input = jobName == u"many"_s ? manySmallPieces() : realisticOrder();
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    const auto result = engine == u"reference"_s ? ReferenceNesting::runNesting(input) : runNesting(input);
    const auto ms = timer.elapsed();
    QFile file(outPath);
    if (!outPath.isEmpty() && file.open(QIODevice::WriteOnly)) {
        QDataStream out(&file);
        out << result.layouts << result.summaries << result.warnings << result.placedTotal;
    }
    qint64 pieces = 0;
    for (const auto &part : input.parts)
        pieces += part.quantity;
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
    if (parser.isSet(u"only"_s))
        return runOne(parser.value(u"job"_s), parser.value(u"only"_s), parser.value(u"out"_s));

    QTemporaryDir dir;
    QTextStream out(stdout);
    bool agree = true;
    const auto jobs =
        parser.isSet(u"job"_s) ? QStringList{parser.value(u"job"_s)} : QStringList{u"realistic"_s, u"many"_s};
    for (const auto &jobName : jobs) {
        QHash<QString, QHash<QString, QString>> figures;
        for (const auto &engine : {u"reference"_s, u"production"_s}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(
                QCoreApplication::applicationFilePath(),
                {u"--job"_s, jobName, u"--only"_s, engine, u"--out"_s, dir.filePath(jobName + engine)});
            child.waitForFinished(-1);
            figures.insert(engine, figuresOf(child.readAllStandardOutput()));
        }
        const auto difference = firstDifference(readResult(dir.filePath(jobName + u"reference"_s)),
                                                readResult(dir.filePath(jobName + u"production"_s)));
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
        out << u"  ratio %1×\n"_s.arg(ref[u"ms"_s].toDouble() / std::max(1.0, prod[u"ms"_s].toDouble()), 0,
                                      'f', 1);
        out << (difference.isEmpty() ? u"  results identical\n"_s
                                     : u"  RESULTS DIFFER: "_s + difference + u"\n"_s);
        out.flush();
        agree = agree && difference.isEmpty();
    }
    return agree ? 0 : 1;
}

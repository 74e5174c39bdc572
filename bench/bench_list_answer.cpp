#include "core/records/list_answer.h"
#include "core/records/prod_item.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The list reader at growing answer sizes beside the whole-document reading it replaces: time per element
// and the resident memory the reading's peak adds (records included) should stay flat as the answer grows.
// Each reading runs in a forked child, so every one starts from the same memory and its peak is its own.
namespace {

QJsonObject part(int n)
{
    return {{QStringLiteral("id"), 5'000'000 + n},
            {QStringLiteral("projectId"), 1 + n / 500},
            {QStringLiteral("parentId"), n % 50 ? 5'000'000 + n - n % 50 : 0},
            {QStringLiteral("pp"), QString::number(n % 50 + 1)},
            {QStringLiteral("kind"), n % 50 ? QStringLiteral("part") : QStringLiteral("node")},
            {QStringLiteral("name"), QStringLiteral("Кронштейн опорный %1").arg(n % 700)},
            {QStringLiteral("designation"), QStringLiteral("АБВГ.%1.%2").arg(n / 500).arg(n % 500)},
            {QStringLiteral("qty"), 1 + n % 4},
            {QStringLiteral("material"), QStringLiteral("Ст3сп")},
            {QStringLiteral("thickness"), QStringLiteral("%1").arg(2 + n % 10)},
            {QStringLiteral("stages"), QStringLiteral("laser;bend;weld;paint")},
            {QStringLiteral("stageIx"), n % 4},
            {QStringLiteral("dxfId"), n % 3 ? 9'000'000 + n : 0}};
}

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

qsizetype readWhole(const QByteArray &bytes)
{
    const auto answer = Api::parseObject(bytes);
    return readRecords<ProdItem>(answer->value(u"items")).value().size();
}

qsizetype readStraight(const QByteArray &bytes)
{
    return readListAnswer<ProdItem>(bytes, QLatin1StringView("items")).value().payload.value().size();
}

// Runs one reading in a child; prints its time and peak growth per element.
void measure(const char *name, qsizetype (*read)(const QByteArray &), const QByteArray &bytes, int count)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const long before = peakKb();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long faults = usage.ru_minflt;
        QElapsedTimer timer;
        timer.start();
        const qsizetype records = read(bytes);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        getrusage(RUSAGE_SELF, &usage);
        const long grown = peakKb() - before;
        std::printf("  %-9s %7d elements: %8.1f ms, %6.0f ns/element, peak +%7ld KB (%4.2f KB/element), "
                    "%6ld page faults%s\n",
                    name, count, ms, ms * 1e6 / count, grown, double(grown) / count, usage.ru_minflt - faults,
                    records == count ? "" : "  WRONG COUNT");
        std::fflush(stdout);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const int count : {2'500, 10'000, 40'000, 160'000}) {
        QJsonArray items;
        for (int n = 0; n < count; ++n)
            items << part(n);
        const QByteArray bytes =
            QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("items"), items}})
                .toJson(QJsonDocument::Compact);
        items = {};
        // Freed memory goes back to the system, so that a child's peak counts only what its reading touches.
        malloc_trim(0);
        std::printf("%d elements, %lld KB\n", count, static_cast<long long>(bytes.size() / 1024));
        measure("whole", readWhole, bytes, count);
        measure("straight", readStraight, bytes, count);
    }
    return 0;
}

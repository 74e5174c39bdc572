#include "bench_report.h"
#include "core/ui/first_window_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <vector>

// The client's start to its first window against a bare Qt window started the same way: both processes in
// turn, several times, on the same platform (offscreen unless QT_QPA_PLATFORM says otherwise), each timed
// from its start to the line it prints when its first window is exposed. Prints both medians and their
// ratio. Ends within about two minutes: at most kPairs pairs, each start bounded by kStartTimeoutMs.
namespace {

constexpr int kPairs = 9;
constexpr int kStartTimeoutMs = 30'000;
constexpr double kMaxRatio = 1.3;

// Milliseconds from the start to the first window, or nothing when the process never showed one.
std::optional<double> timeToFirstWindow(const QString &program)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(FirstWindowReport::kEnv), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The client asks nothing of a server before the login; a closed local port keeps the run to itself.
    env.insert(QStringLiteral("QUILMO_SERVER_URL"), QStringLiteral("http://127.0.0.1:9"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    std::optional<double> shown;
    while (!shown && timer.elapsed() < kStartTimeoutMs) {
        if (!process.waitForReadyRead(kStartTimeoutMs - static_cast<int>(timer.elapsed())))
            break;
        while (process.canReadLine()) {
            if (process.readLine().trimmed() == FirstWindowReport::kLine) {
                shown = timer.nsecsElapsed() / 1e6;
                break;
            }
        }
    }
    process.kill();
    process.waitForFinished();
    return shown;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString client = QStringLiteral(QUILMO_CLIENT_PATH);
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/helpers/bare_qt_window");
    std::vector<double> clientMs;
    std::vector<double> bareMs;
    std::vector<double> ratios;
    // A first pair not counted: it fills the file cache for both.
    timeToFirstWindow(client);
    timeToFirstWindow(bare);
    for (int pair = 0; pair < kPairs; ++pair) {
        const auto a = timeToFirstWindow(client);
        const auto b = timeToFirstWindow(bare);
        if (!a || !b) {
            benchCannotMeasure("client start to first window / bare Qt window",
                               !a ? "the client showed no window" : "the bare window showed none");
            return 1;
        }
        clientMs.push_back(*a);
        bareMs.push_back(*b);
        ratios.push_back(*a / *b);
        out << "pair " << pair + 1 << ": client " << *a << " ms, bare window " << *b << " ms" << Qt::endl;
    }
    out << "medians of " << kPairs << " pairs: client " << median(clientMs) << " ms, bare window "
        << median(bareMs) << " ms" << Qt::endl;
    benchFigure("client start to first window / bare Qt window", median(ratios), "x", kMaxRatio);
    return 0;
}

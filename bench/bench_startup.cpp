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
// turn, several times, on the same display, each timed from its start to the line it prints when its first
// window is exposed. Prints both medians, their ratio against the limit and the pairs' own ratios. The
// display is a private X server (Xvfb) when there is one, as a user's start pays for its display too; else
// the offscreen platform. Ends in a few seconds, within four minutes at worst: kPairs + 1 pairs, each start
// given at most kStartTimeoutMs.
namespace {

constexpr int kPairs = 11;
constexpr int kStartTimeoutMs = 10'000;
constexpr double kMaxRatio = 1.3;

// A private X server for the run, or nothing: its display number is what it prints when ready.
std::optional<QString> startDisplay(QProcess &server)
{
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForStarted(kStartTimeoutMs))
        return std::nullopt;
    while (!server.canReadLine()) {
        if (!server.waitForReadyRead(kStartTimeoutMs))
            return std::nullopt;
    }
    bool number = false;
    const int display = server.readLine().trimmed().toInt(&number);
    if (!number)
        return std::nullopt;
    return u':' + QString::number(display);
}

// Milliseconds from the start to the first window, or nothing when the process never showed one.
std::optional<double> timeToFirstWindow(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(FirstWindowReport::kEnv), QStringLiteral("1"));
    // The client asks nothing of a server before the login; a closed local port keeps the run to itself.
    env.insert(QStringLiteral("QUILMO_SERVER_URL"), QStringLiteral("http://127.0.0.1:9"));
    QProcess server;
    if (const auto display = startDisplay(server)) {
        env.insert(QStringLiteral("DISPLAY"), *display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        out << "on a private X server, display " << *display << Qt::endl;
    } else {
        server.kill();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        out << "no X server to start: on the offscreen platform" << Qt::endl;
    }
    const QString client = QStringLiteral(QUILMO_CLIENT_PATH);
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/helpers/bare_qt_window");
    std::vector<double> clientMs;
    std::vector<double> bareMs;
    std::vector<double> ratios;
    // A first pair not counted: it fills the file cache for both.
    timeToFirstWindow(client, env);
    timeToFirstWindow(bare, env);
    for (int pair = 0; pair < kPairs; ++pair) {
        const auto a = timeToFirstWindow(client, env);
        const auto b = timeToFirstWindow(bare, env);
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
        << median(bareMs) << " ms; median of the pairs' ratios " << median(ratios) << Qt::endl;
    benchFigure("client start to first window / bare Qt window", median(clientMs) / median(bareMs), "x",
                kMaxRatio);
    server.terminate();
    server.waitForFinished();
    return 0;
}

#include "shared/print/print_platform.h"

#include "shared/print/late_open_failure.h"
#include "shared/print/print_commands.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using PrintCommands::Call;

namespace {

struct Finished
{
    int exitCode = -1;
    QByteArray output;
};

// Starts the process and waits until it has finished, could not be started, or the time is up; true when it
// could not be started. One timer ends the wait: at once when the program has finished or could not be
// started, else when the time is up. A program that cannot be started is reported by an error alone, never by
// `finished`, so waiting for `started` or `finished` would outlast it.
QCoro::Task<bool> startAndWait(QProcess &process, QIODevice::OpenMode mode, std::chrono::milliseconds timeout)
{
    QTimer ended;
    ended.setSingleShot(true);
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &ended, [&ended] { ended.start(0); });
    QObject::connect(&process, &QProcess::errorOccurred, &ended,
                     [&ended, &failedToStart](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         failedToStart = true;
                         ended.start(0);
                     });
    ended.start(timeout);
    process.start(mode);
    if (!failedToStart && process.state() != QProcess::NotRunning)
        co_await qCoro(ended).waitForTimeout();
    co_return failedToStart;
}

// Runs a program with its argument list and waits at most `timeout`; a program that cannot be started,
// fails or does not finish in time (then it is killed) counts as failed.
QCoro::Task<std::optional<Finished>> run(Call call, std::chrono::milliseconds timeout)
{
    QProcess process;
    process.setProgram(call.program);
    process.setArguments(call.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
#ifndef Q_OS_WIN
    // lpstat answers in the user's language otherwise, and only its English answer names the printer.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C"_s);
    process.setProcessEnvironment(environment);
#endif
    if (co_await startAndWait(process, QIODevice::ReadOnly, timeout))
        co_return std::nullopt;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    Finished result{process.exitCode(), process.readAllStandardOutput()};
    co_return result;
}

#ifndef Q_OS_WIN
// Starts the opener and waits at most `timeout` for its verdict: exit code 0 opened the file; an opener that
// cannot start or exits otherwise found no program for it. One still running by then mostly waits for the
// program it started, which has the file: it is left to run and goes when it ends. On a loaded machine it may
// still be looking for a program, though, and then ends without one: failedLater is called.
QCoro::Task<bool> openerVerdict(Call call, std::chrono::milliseconds timeout,
                                std::function<void()> failedLater)
{
    auto *process = new QProcess;
    process->setProgram(call.program);
    process->setArguments(call.arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const bool failedToStart = co_await startAndWait(*process, QIODevice::ReadWrite, timeout);
    if (!failedToStart && process->state() != QProcess::NotRunning) {
        QObject::connect(
            process, &QProcess::finished, process,
            [process, failedLater = std::move(failedLater)](int exitCode, QProcess::ExitStatus status) {
                if (status == QProcess::NormalExit && exitCode != 0)
                    failedLater();
                process->deleteLater();
            });
        co_return true;
    }
    const bool opened =
        !failedToStart && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    co_return opened;
}
#endif

class SystemPrintPlatform final : public PrintPlatform
{
public:
    QCoro::Task<QString> defaultPrinter() override
    {
#ifdef Q_OS_WIN
        const auto finished =
            co_await run(PrintCommands::windowsDefaultPrinter(), PrintTimeouts::kPrinterQuery);
        if (!finished || finished->exitCode != 0)
            co_return QString();
        co_return PrintCommands::printerFromPowerShell(finished->output);
#else
        const auto finished = co_await run(PrintCommands::cupsDefaultPrinter(), PrintTimeouts::kPrinterQuery);
        if (!finished || finished->exitCode != 0)
            co_return QString();
        co_return PrintCommands::printerFromLpstat(finished->output);
#endif
    }

    QString unnamedPrinterText() const override
    {
#ifdef Q_OS_WIN
        return u"принтер по умолчанию в Windows"_s;
#else
        if (QStandardPaths::findExecutable(PrintCommands::cupsPrint(QString()).program).isEmpty())
            return u"не найден: на этом компьютере нет системы печати CUPS (команды lp)"_s;
        return u"принтер по умолчанию в системе печати CUPS"_s;
#endif
    }

    QCoro::Task<bool> printFile(QString path) override
    {
#ifdef Q_OS_WIN
        const auto finished =
            co_await run(PrintCommands::windowsPrintVerb(path), PrintTimeouts::kPrintCommand);
#else
        const auto finished = co_await run(PrintCommands::cupsPrint(path), PrintTimeouts::kPrintCommand);
#endif
        co_return finished && finished->exitCode == 0;
    }

    QCoro::Task<bool> printText(QString path) override
    {
#ifdef Q_OS_WIN
        const Call call = PrintCommands::windowsNotepadPrint(path);
        co_return QProcess::startDetached(call.program, call.arguments);
#else
        co_return co_await printFile(path);
#endif
    }

    bool openExternally(const QUrl &url) override
    {
        return QDesktopServices::openUrl(url);
    }

    QCoro::Task<bool> openFile(QString path) override
    {
#ifdef Q_OS_WIN
        // The shell answers at once whether a program is registered for the type.
        co_return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#else
        // Named steps: g++ 12 destroys temporaries of a `co_await` expression twice.
        const Call opener = PrintCommands::desktopOpen(path);
        const std::function<void()> failedLater = [path] { sayOpenFailedLater(path); };
        const bool opened = co_await openerVerdict(opener, PrintTimeouts::kOpenerVerdict, failedLater);
        co_return opened;
#endif
    }
};

std::unique_ptr<PrintPlatform> &slot()
{
    static std::unique_ptr<PrintPlatform> platform;
    return platform;
}

} // namespace

PrintPlatform &PrintPlatform::instance()
{
    if (!slot())
        slot() = std::make_unique<SystemPrintPlatform>();
    return *slot();
}

void PrintPlatform::install(std::unique_ptr<PrintPlatform> platform)
{
    slot() = std::move(platform);
}

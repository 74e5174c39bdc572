#include "shared/print/print_platform.h"

#include "shared/print/print_commands.h"

#include <QDesktopServices>
#include <QProcess>

#include <QCoro/QCoroProcess>

#include <optional>

using namespace Qt::StringLiterals;
using PrintCommands::Call;

namespace {

struct Finished
{
    int exitCode = -1;
    QByteArray output;
};

// Runs a program with its argument list and waits at most `timeout`; a program that does not finish in time
// is killed and counts as failed.
QCoro::Task<std::optional<Finished>> run(Call call, std::chrono::milliseconds timeout)
{
    QProcess process;
    process.setProgram(call.program);
    process.setArguments(call.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    const bool started = co_await qCoro(process).start(QIODevice::ReadOnly, timeout);
    if (!started)
        co_return std::nullopt;
    const bool finished = co_await qCoro(process).waitForFinished(timeout);
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    Finished result{process.exitCode(), process.readAllStandardOutput()};
    co_return result;
}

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

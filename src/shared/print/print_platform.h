#pragma once

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

// The operating system's side of printing a viewed file and of opening a file or URL in its own program.
// The real layer runs Windows PowerShell and Notepad on Windows and CUPS elsewhere, always with argument
// lists and time-outs: a program that is missing, fails or hangs ends the attempt as failed, never keeps the
// caller waiting. Tests install a recording double.
class PrintPlatform
{
public:
    virtual ~PrintPlatform() = default;

    // The default printer's name, or the empty text when there is none or the query fails or times out.
    virtual QCoro::Task<QString> defaultPrinter() = 0;
    // What printing uses on this machine when no printer's name is known: the words the print dialog shows
    // in place of the name.
    virtual QString unnamedPrinterText() const = 0;
    // Hands a file to the default printer with the program registered for its type; true when accepted.
    virtual QCoro::Task<bool> printFile(QString path) = 0;
    // Hands a UTF-8 text file (with byte-order mark) to the printer; true when the job was started.
    virtual QCoro::Task<bool> printText(QString path) = 0;
    // Hands a file or URL to the application registered for it; answers whether the hand-over started (on
    // Linux the opener then finds out by itself whether any program takes it, and nobody hears of it).
    virtual bool openExternally(const QUrl &url) = 0;
    // Opens a local file in the program registered for its type and answers whether one took it: the
    // opener's own verdict is awaited, so a machine without such a program answers false. An opener still at
    // work when the wait ends counts as having opened it; should it end without a program after all, that
    // is said later (sayOpenFailedLater).
    virtual QCoro::Task<bool> openFile(QString path) = 0;

    static PrintPlatform &instance();
    // Tests replace the layer; passing nullptr restores the real one.
    static void install(std::unique_ptr<PrintPlatform> platform);
};

namespace PrintTimeouts {
using namespace std::chrono_literals;
inline constexpr auto kPrinterQuery = 10s;
// Windows' Print verb starts the registered program and waits for it; a program that hangs must not keep the
// print dialog working for ever.
inline constexpr auto kPrintCommand = 60s;
// xdg-open answers at once when the desktop opens the file, and when no program takes it; with no desktop it
// runs the program itself and waits for it, so an opener still running by then has opened the file.
inline constexpr auto kOpenerVerdict = 5s;
} // namespace PrintTimeouts

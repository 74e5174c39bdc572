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
    // Opens a file or URL in the application registered for it; answers whether that succeeded.
    virtual bool openExternally(const QUrl &url) = 0;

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
} // namespace PrintTimeouts

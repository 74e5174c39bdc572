#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The external programs that print a file, as program plus argument list: nothing here is ever joined into a
// shell string. Pure, so the exact arguments (and their quoting inside PowerShell) are tested on any machine.
namespace PrintCommands {

struct Call
{
    QString program;
    QStringList arguments;
    bool operator==(const Call &) const = default;
};

// Windows: the default printer's name on standard output, as UTF-8.
Call windowsDefaultPrinter();
// Windows: the shell's Print verb on the file; the path goes inside a single-quoted PowerShell string.
Call windowsPrintVerb(const QString &path);
// Windows: Notepad prints a text file by its /p switch.
Call windowsNotepadPrint(const QString &path);
// A single-quoted PowerShell string literal: every "'" and every typographic single quote (U+2018-U+201B)
// doubled.
QString powerShellQuoted(const QString &text);
// The answer of the Windows query: the output trimmed, its first line, trimmed again.
QString printerFromPowerShell(const QByteArray &output);

// CUPS on this machine.
Call cupsDefaultPrinter();
Call cupsPrint(const QString &path);
// The desktop's opener of a file in the program registered for its type.
Call desktopOpen(const QString &path);
// "system default destination: NAME" gives NAME; anything else (no default) the empty text.
QString printerFromLpstat(const QByteArray &output);

// A text file's bytes as Notepad and CUPS read them best: the UTF-8 byte-order mark and UTF-8. Bytes that are
// not valid UTF-8 are taken for Windows-1251, the plant's Cyrillic code page.
QByteArray textForPrinting(const QByteArray &bytes);

} // namespace PrintCommands

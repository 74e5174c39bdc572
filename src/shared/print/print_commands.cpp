/*
 * Builds the commands that ask for the default printer and print or open a file, reads the printer
 * queries' answers, and re-encodes text files for printing. It starts no process itself: the
 * caller runs a Call and hands the output to the matching reader, printerFromPowerShell for
 * windowsDefaultPrinter and printerFromLpstat for cupsDefaultPrinter.
 */
#include "shared/print/print_commands.h"

#include "core/net/text_codec.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace PrintCommands {
namespace {

constexpr auto kPowerShell = "powershell";
// The output encoding is set first because printerFromPowerShell decodes the answer as UTF-8.
constexpr auto kPrinterQuery = "[Console]::OutputEncoding=[System.Text.Encoding]::UTF8; "
                               "(Get-CimInstance -ClassName Win32_Printer -Filter 'Default=True').Name";
// Compared letter for letter, so a printer is found only when lpstat answers with this English
// wording.
constexpr auto kLpstatDefault = "system default destination:";

} // namespace

Call windowsDefaultPrinter()
{
    return {QString::fromUtf8(kPowerShell),
            {u"-NoProfile"_s, u"-NonInteractive"_s, u"-Command"_s, QString::fromUtf8(kPrinterQuery)}};
}

// Doubling is the only escape needed, since "$" and the backtick are plain characters inside
// single quotes: O'Neil.pdf becomes 'O''Neil.pdf'.
QString powerShellQuoted(const QString &text)
{
    // PowerShell ends a single-quoted string at the typographic single quotes as well as at "'".
    const auto isQuote = [](QChar c) {
        return c == u'\'' || (c.unicode() >= 0x2018 && c.unicode() <= 0x201B);
    };
    QString quoted(u'\'');
    quoted.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (isQuote(c))
            quoted += c;
        quoted += c;
    }
    return quoted + u'\'';
}

// The path becomes part of the command's text here, hence the quoting; the other calls pass it as
// an argument of its own. With "-ErrorAction Stop" a failed start ends the command with an error.
Call windowsPrintVerb(const QString &path)
{
    return {QString::fromUtf8(kPowerShell),
            {u"-NoProfile"_s, u"-NonInteractive"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-Command"_s,
             u"Start-Process -FilePath "_s + powerShellQuoted(path) + u" -Verb Print -ErrorAction Stop"_s}};
}

Call windowsNotepadPrint(const QString &path)
{
    return {u"notepad.exe"_s, {u"/p"_s, path}};
}

QString printerFromPowerShell(const QByteArray &output)
{
    // The second trim removes the carriage return left at the end of the first line.
    return QString::fromUtf8(output).trimmed().section(u'\n', 0, 0).trimmed();
}

Call cupsDefaultPrinter()
{
    return {u"lpstat"_s, {u"-d"_s}};
}

// "--" ends the options: a file name that begins with "-" stays a file name.
Call cupsPrint(const QString &path)
{
    return {u"lp"_s, {u"--"_s, path}};
}

Call desktopOpen(const QString &path)
{
    return {u"xdg-open"_s, {path}};
}

QString printerFromLpstat(const QByteArray &output)
{
    const QString text = QString::fromUtf8(output).trimmed();
    const QString prefix = QString::fromUtf8(kLpstatDefault);
    if (!text.startsWith(prefix))
        return {};
    return text.mid(prefix.size()).section(u'\n', 0, 0).trimmed();
}

QByteArray textForPrinting(const QByteArray &bytes)
{
    // Stateless, so a sequence cut off at the end counts as an error too. The decoder drops a
    // byte-order mark already present, so valid UTF-8 does not end up with two.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // UTF-8 is tried first because its strict form gives other encodings away: "Пр" in
    // Windows-1251 is CF F0, which is not valid UTF-8.
    if (utf8.hasError())
        text = TextCodec::fromWindows1251(bytes);
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace PrintCommands

/*
 * Completes an update from a second process. arguments() writes the command line that parse()
 * reads back, so both must keep one order; run() then waits, exchanges the folders, starts the
 * program and cleans up. The exchange leaves the old installation at the staging path, so that
 * folder is removed only after the new program has started or the old one is back in place.
 */
#include "core/update/finishing_role.h"

#include "core/platform/detached_process.h"
#include "core/update/folder_swap.h"
#include "core/update/staging_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace FinishingRole {
namespace {

// The role has no window: what it did goes to standard output for whoever started it by hand.
void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, since output to a file or pipe would otherwise be held back in a
    // buffer.
    std::fflush(stdout);
}

bool waitForEnd(qint64 processId, const Waiting &waiting)
{
    // The first check comes before any sleep: by default 30 sleeps of 1000 ms pass, and a process
    // still running at the 31st check ends the wait.
    for (int waited = 0; isRunning(processId); ++waited) {
        if (waited >= waiting.checks)
            return false;
        QThread::msleep(static_cast<unsigned long>(waiting.poll.count()));
    }
    return true;
}

bool startProgram(const QString &path)
{
    // A file that is missing or not executable counts as a failed start without being tried.
    return QFileInfo(path).isExecutable() && DetachedProcess::current().start(path, {});
}

} // namespace

QStringList arguments(qint64 processId, const QString &stagingFolder, const QString &programFolder)
{
    return {QString::fromLatin1(kArgument), QString::number(processId), stagingFolder, programFolder};
}

std::optional<Args> parse(const QStringList &commandLine)
{
    // Exactly five items: the program, kArgument, the process id, the staging folder, the program
    // folder.
    if (commandLine.size() != 5 || commandLine.at(1) != QLatin1String(kArgument))
        return std::nullopt;
    bool ok = false;
    const qint64 processId = commandLine.at(2).toLongLong(&ok);
    if (!ok || processId <= 0 || commandLine.at(3).isEmpty() || commandLine.at(4).isEmpty())
        return std::nullopt;
    return Args{processId, commandLine.at(3), commandLine.at(4)};
}

QString executablePath(const QString &programFolder, const QString &executableName)
{
    return programFolder + u'/' + executableName;
}

bool isRunning(qint64 processId)
{
    // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it exists
    // but may not be signalled, so it counts as running.
    if (processId <= 0 || (kill(static_cast<pid_t>(processId), 0) != 0 && errno != EPERM))
        return false;
    QFile stat(u"/proc/%1/stat"_s.arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The state follows the parenthesised command name, which may itself hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    // In "42 (a) b) Z 1" the last parenthesis is at 8 and the state at 10. A line too short to
    // hold a state counts as running.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

int run(const Args &args, const QString &executableName, const Waiting &waiting)
{
    say("");
    say("================================================");
    say("Obnovlenie QUILMO-2");
    say("================================================");
    say("Zakryvayu staruyu versiyu...");
    // Nothing has been moved yet: on giving up, both folders stand as they were and no program is
    // started.
    if (!waitForEnd(args.processId, waiting)) {
        say("[OSHIBKA] Prilozhenie ne zakrylos za 30 sekund.");
        say("Zakroyte QUILMO-2 vruchnuyu i povtorite obnovlenie.");
        return 1;
    }

    say("Ustanavlivayu novuyu versiyu...");
    // One path serves throughout: it leads to whichever installation stands in the program folder
    // at the time.
    const QString executable = executablePath(args.programFolder, executableName);
    if (!exchangeFolders(args.stagingFolder, args.programFolder)) {
        say("[OSHIBKA] Ne udalos skopirovat fayly.");
        say("Staraya versiya ne povrezhdena - zapuskayu eyo.");
        startProgram(executable);
        return 1;
    }
    say("Gotovo! Zapuskayu obnovlyonnyy QUILMO-2...");
    if (!startProgram(executable)) {
        // The old folder now stands at the staging path: it goes back, and the old program runs again.
        say("[OSHIBKA] Ne udalos zapustit novuyu versiyu.");
        say("Staraya versiya ne povrezhdena - zapuskayu eyo.");
        // If the exchange back fails, the staging folder still holds the old installation and must
        // not be removed.
        if (exchangeFolders(args.stagingFolder, args.programFolder))
            StagingFolder::remove(args.stagingFolder);
        startProgram(executable);
        return 1;
    }
    StagingFolder::remove(args.stagingFolder);
    return 0;
}

} // namespace FinishingRole

#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The program's last step of an update, run as a process of its own by the old program just before it exits:
// it waits for that process to end, swaps the prepared folder into the program folder's place, starts the new
// program and removes the old folder. Whatever fails, the old installation is put back and started again.
namespace FinishingRole {

inline constexpr auto kArgument = "--finish-update";

struct Args
{
    qint64 processId = 0;
    QString stagingFolder;
    QString programFolder;
};

// The command line that starts the role: the argument, then the process id and the two folders.
QStringList arguments(qint64 processId, const QString &stagingFolder, const QString &programFolder);
// The role's arguments when the command line (the program first) asks for it.
std::optional<Args> parse(const QStringList &commandLine);

// How the role waits for the old process: a check every poll, giving up after checks of them.
struct Waiting
{
    std::chrono::milliseconds poll{1000};
    int checks = 30;
};

// Where the role finds the program it starts: the executable at the top of the program folder.
QString executablePath(const QString &programFolder, const QString &executableName);

// Whether the process still runs (a zombie has ended).
bool isRunning(qint64 processId);

// Runs the role; executableName is the program's file name in its folder. Gives the exit code.
int run(const Args &args, const QString &executableName, const Waiting &waiting = {});

} // namespace FinishingRole

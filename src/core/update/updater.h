#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// Replaces the installed program by the server's latest release. The program folder is never touched while
// this process runs: the new folder is prepared beside it and the program, started again in its finishing
// role, swaps the two once this process has ended.
namespace Updater {

// A fraction from 0 to 1, or nothing while the total size is unknown.
using ProgressCallback = std::function<void(std::optional<double> fraction)>;
using StatusCallback = std::function<void(const QString &text)>;

// Ends the process on success, so it returns only a failure's Russian message (or "" after the recording
// double of the platform took the exit).
QCoro::Task<QString> downloadAndApply(ProgressCallback progress, StatusCallback status);

} // namespace Updater

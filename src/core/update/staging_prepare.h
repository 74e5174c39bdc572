#pragma once

#include <QByteArray>
#include <QString>

// Prepares the new installation in the staging folder: a copy of the program folder with the release package
// written over it, the executable (executableName, at the package's top) made runnable. Gives "" when the
// folder is ready for the finishing role, otherwise the Russian message of the failure. Runs in a worker
// thread.
QString prepareStaging(const QByteArray &package, const QString &programFolder, const QString &staging,
                       const QString &executableName);

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Starting a program as a detached process (it outlives this one and shares no pipes with it). Tests swap in
// a recording double so that no real process is started.
class DetachedProcess
{
public:
    virtual ~DetachedProcess() = default;
    // True when the process was started. It gets this process's environment with addedEnvironment set on top.
    virtual bool start(const QString &program, const QStringList &arguments,
                       const QHash<QString, QString> &addedEnvironment = {}) = 0;

    // The implementation in use: the real one unless a test installed another.
    static DetachedProcess &current();
    // nullptr goes back to the real implementation. The caller keeps ownership.
    static void install(DetachedProcess *process);
};

/*
 * Takes the place of the installed DetachedProcess for as long as the object lives, turning each
 * start into an entry a test can read back.
 */
#pragma once

#include "core/platform/detached_process.h"

#include <QList>

// Records the detached starts instead of starting anything; refuses them when told to.
class RecordingProcess : public DetachedProcess
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QHash<QString, QString> addedEnvironment;
    };

    QList<Start> starts;
    bool refuse = false;

    RecordingProcess() { DetachedProcess::install(this); }
    ~RecordingProcess() override { DetachedProcess::install(nullptr); }

    bool start(const QString &program, const QStringList &arguments,
               const QHash<QString, QString> &addedEnvironment = {}) override
    {
        // Recorded before the answer, so a refused start still shows what was asked.
        starts.append({program, arguments, addedEnvironment});
        return !refuse;
    }
};

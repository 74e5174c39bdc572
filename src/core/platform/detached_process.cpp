/*
 * Starts programs that live on independently, through one replaceable object that callers reach by
 * current().
 */
#include "core/platform/detached_process.h"

#include <QProcess>

namespace {

class SystemProcess final : public DetachedProcess
{
public:
    bool start(const QString &program, const QStringList &arguments,
               const QHash<QString, QString> &addedEnvironment) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        // With nothing to add, the child simply inherits this process's environment. Otherwise a
        // full copy is made first, because the environment set here replaces the inherited one; an
        // added name overrides the same name in the copy.
        if (!addedEnvironment.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (auto it = addedEnvironment.cbegin(); it != addedEnvironment.cend(); ++it)
                environment.insert(it.key(), it.value());
            process.setProcessEnvironment(environment);
        }
        return process.startDetached();
    }
};

DetachedProcess *&installed()
{
    static DetachedProcess *process = nullptr;
    return process;
}

} // namespace

DetachedProcess &DetachedProcess::current()
{
    static SystemProcess system;
    return installed() ? *installed() : system;
}

void DetachedProcess::install(DetachedProcess *process)
{
    installed() = process;
}

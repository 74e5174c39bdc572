#include "core/platform/detached_process.h"

#include <QProcess>

namespace {

class SystemProcess final : public DetachedProcess
{
public:
    bool start(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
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

/*
 * Gives the updater its view of the running process, backed by QCoreApplication unless another
 * implementation is installed.
 */
#include "core/update/update_platform.h"

#include <QCoreApplication>

namespace {

class ProcessPlatform final : public UpdatePlatform
{
public:
    QString programFile() const override { return QCoreApplication::applicationFilePath(); }
    qint64 processId() const override { return QCoreApplication::applicationPid(); }
    void exit(int code) override { QCoreApplication::exit(code); }
};

// The function-local static is initialised before its first use, so install may run even during
// another source file's static initialisation.
UpdatePlatform *&installed()
{
    static UpdatePlatform *platform = nullptr;
    return platform;
}

} // namespace

UpdatePlatform &UpdatePlatform::current()
{
    static ProcessPlatform process;
    return installed() ? *installed() : process;
}

void UpdatePlatform::install(UpdatePlatform *platform)
{
    installed() = platform;
}

/*
 * Learns its own library's folder from the address of a function inside it, then resolves the
 * entry from a module in that folder.
 */
#include "core/platform/sibling_module.h"

#include <QFileInfo>
#include <QLibrary>
#include <QString>

#include <dlfcn.h>

QFunctionPointer siblingModuleEntry(const char *file, const char *entry)
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<const void *>(&siblingModuleEntry), &self) || !self.dli_fname)
        return nullptr;
    const QString folder = QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath();
    // QLibrary's destructor does not unload the module, so the returned pointer stays usable.
    QLibrary module(folder + u'/' + QLatin1String(file));
    return module.resolve(entry);
}

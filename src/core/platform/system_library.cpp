#include "core/platform/system_library.h"

#include <dlfcn.h>

QFunctionPointer systemLibraryEntry(const char *file, const char *name)
{
    // Its own symbols only: an opened library never takes the place of one the program already uses.
    void *library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    return reinterpret_cast<QFunctionPointer>(dlsym(library, name));
}

#pragma once

#include <QtGlobal>

// Parts of the program that bring many libraries of their own (FFmpeg, qpdf) are modules beside the program's
// library, loaded at their first use instead of at every start. The entry function `entry` of the module file
// `file` from the folder the program's library is in, in the build and in the installed program alike;
// nullptr when the module or its entry cannot be loaded. A loaded module stays loaded.
QFunctionPointer siblingModuleEntry(const char *file, const char *entry);

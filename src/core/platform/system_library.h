#pragma once

#include <QtGlobal>

// A system library that only some features use (Excel files, zip archives) is opened at their first use
// instead of at every start, where the loader would map it, the libraries it brings and relocate them all.
// The function `name` of the library `file` (as the loader knows it, with its major version:
// "libzip.so.4"); nullptr when either cannot be found. An opened library stays open.
QFunctionPointer systemLibraryEntry(const char *file, const char *name);

// Sets `function` to the function `name` of `file`; false when it cannot be found.
template <typename Function>
bool findSystemLibraryEntry(Function &function, const char *file, const char *name)
{
    function = reinterpret_cast<Function>(systemLibraryEntry(file, name));
    return function != nullptr;
}

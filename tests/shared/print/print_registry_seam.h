#pragma once

#include "shared/print/print_registry.h"

struct PrintRegistryDialog::TestSeam
{
    // The file written last (empty before): the tests read it back.
    static QString writtenPath(const PrintRegistryDialog &dialog) { return dialog.writtenPath(); }
};

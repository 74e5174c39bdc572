#pragma once

#include "shared/print/viewer_print.h"

struct ViewerPrintDialog::TestSeam
{
    // The printer line as shown: "определяю…" until the default printer is known.
    static QString printerText(const ViewerPrintDialog &dialog) { return dialog.printerText(); }
};

#pragma once

#include "production/launch/prod_send_files.h"
#include "production/launch/project_import_model.h"

#include <QString>

// How the close of an import ended.
enum class ProdImportClose {
    Done,    // the node is in work
    NotDone, // the server said no, or the close was never sent
    Unknown, // no answer came: the server may have put the node in work
};

// The report after an upload, one line per fact, each line ending with a line break.
QString prodImportSummary(const ProdParsedProject &project, const ProdSendCounts &dxf,
                          const ProdSendCounts &pdf, ProdImportClose close);

#pragma once

#include "production/launch/prod_send_files.h"
#include "production/launch/project_import_model.h"

#include <QString>

// The report after an upload, one line per fact, each line ending with a line break. When the server did
// not confirm the close of the import, the node is said not to be in work.
QString prodImportSummary(const ProdParsedProject &project, const ProdSendCounts &dxf,
                          const ProdSendCounts &pdf, bool finished);

#pragma once

#include "production/launch/project_import_model.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

// What one batch of drawings achieved: sent (accepted by the server) and matched (tied to a part).
struct ProdSendCounts
{
    int matched = 0;
    int sent = 0;
};

// Called after each sent file with the files done so far and the batch size.
using ProdSendProgress = std::function<void(int done, int total)>;

// At most this many drawings are in flight at once.
inline constexpr int kProdSendWorkers = 5;

// Sends the drawings of an import with up to five requests in flight, in list order. The batch owns copies
// of everything it sends, so it runs to its end whatever happens to the screen that started it; progress is
// the caller's to guard. An unreadable or vanished file counts as done but not sent, with no request and no
// progress call. A drawing whose last sending was left unknown is sent again only when `screen`, still open,
// asked first and was told yes.
QCoro::Task<ProdSendCounts> prodSendFiles(QWidget *screen, QString actorEmail, qint64 projectId,
                                          QList<ProdParsedDxf> drawings, ProdSendProgress progress = {});

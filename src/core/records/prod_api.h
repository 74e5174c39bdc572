#pragma once

#include "core/records/prod_item.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

namespace ApiClient {

// The download URL of a production file (a part's DXF or PDF drawing); no request is made.
QString prodFileUrl(qint64 id);

// GET /prod/supply-task/<id>/items: the production items a supply task raised from the floor concerns; any
// failure gives an empty list.
QCoro::Task<QList<ProdItem>> prodSupplyTaskItems(qint64 supplyTaskId);

} // namespace ApiClient

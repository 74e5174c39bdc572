#pragma once

#include <QCoro/QCoroTask>

namespace ApiClient {

// Reloads the process-wide supplier INN index.
QCoro::Task<> reloadSupplierInn();

} // namespace ApiClient

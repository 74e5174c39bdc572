#include "core/supplier_index.h"

// Placeholder until the supplier index lands.
QCoro::Task<> ApiClient::reloadSupplierInn() { co_return; }

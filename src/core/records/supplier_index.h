#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// The process-wide index that finds a supplier's INN by the supplier's name, however the name was typed.
// It starts empty, lives until the process ends and changes only on a reload (logout leaves it as it is).
namespace ApiClient {

// Fetches the supplier dictionary and rebuilds the index from it. A failed fetch leaves the index empty
// until the next reload that succeeds; nothing is reported.
QCoro::Task<> reloadSupplierInn();

// The INN stored under the normalised name, or "".
QString supplierInn(const QString &name);

// "<INN> · <name>" for every supplier with an INN, sorted by the lower-cased name.
QStringList supplierInnOptions();

// Lower case, ё as е, no «, », " or ', runs of white space as one space, trimmed.
QString normSupplier(const QString &name);

} // namespace ApiClient

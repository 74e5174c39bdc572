#pragma once

#include "cutting/nest_records.h"

// Nests every piece of every part on standard sheets (a strip for a metal without standard sheets), group by
// group of metal and thickness. Pure and safe on any thread: bad parts become warnings, never failures. The
// trial orders and the groups run in parallel on the engine's own threads; the caller waits for the result.
NestingResult runNesting(const NestingInput &input);

namespace Nesting {

struct GroupResult
{
    QList<SheetLayout> layouts;
};

// One group's sheets; appends the group's warnings in part order.
GroupResult _nestGroup(const QList<PartJob> &jobs, SheetFormat format, const NestingSettings &settings,
                       QStringList &warnings, const QString &metalLabel, bool known, double thickness);

} // namespace Nesting

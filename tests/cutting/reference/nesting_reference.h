#pragma once

#include "cutting/nest_records.h"

// The nesting engine written plainly, step by step as the rules read, with no thought for speed: the oracle
// that the production engine must match field by field and bit by bit. It takes the same open points as the
// production engine: stable sorts, ties to the first found, a stray point tested against the raster before
// any cell exists, non-finite coordinates counted as no point, sums in placing order.
namespace ReferenceNesting {

NestingResult runNesting(const NestingInput &input);

} // namespace ReferenceNesting

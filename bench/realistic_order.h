#pragma once

#include "cutting/nest_records.h"

// The benchmarks' realistic order: 200 parts of six kinds, quantities spread from 1 to 500 (most of them
// small), Ст3 on sheets of 2 to 5 mm and an unknown steel on the strip. The same every run.
NestingInput realisticOrder();

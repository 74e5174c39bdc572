#pragma once

#include <cstdio>

// Every figure a bench holds against a limit is printed through here, one tab-separated line each, so that
// scripts/bench can gather the figures of all benches into one table:
//   FIGURE <what> <value> <unit> <limit> <ok|OVER>
// The free-form lines a bench prints around them stay for the reader of that bench alone.

enum class Better { Lower, Higher };

// Returns whether the figure is within its limit; a throughput (Better::Higher) is over when below it.
inline bool benchFigure(const char *what, double value, const char *unit, double limit,
                        Better better = Better::Lower)
{
    const bool over = better == Better::Lower ? value > limit : value < limit;
    std::printf("FIGURE\t%s\t%.1f\t%s\t%s%.1f\t%s\n", what, value, unit,
                better == Better::Lower ? "<= " : ">= ", limit, over ? "OVER" : "ok");
    std::fflush(stdout);
    return !over;
}

// A bench that could not measure says so instead of a figure; scripts/bench counts it as over.
inline void benchCannotMeasure(const char *what, const char *why)
{
    std::printf("FIGURE\t%s\t-\t-\t-\tFAILED: %s\n", what, why);
    std::fflush(stdout);
}

#pragma once

#include <array>

// Cosines and sines of evenly spaced angles, for the arcs both DXF readers flatten. Drawings repeat the same
// angles over and over (every full circle starts at 0 and sweeps one turn; arcs and ellipses share theirs),
// and the trigonometry was most of a reading's time: the last tables made are kept per thread and handed out
// again. Each table holds exactly the numbers std::cos and std::sin give for the angle the caller's own
// formula makes, so a drawing reads the same with or without them.
namespace DxfTurns {

inline constexpr int kMaxSegments = 180;

// How a caller spaces its n + 1 angles from a0: a0 + d·i/n (d is the sweep) or a0 + i·d (d is the step).
enum class Spacing { SweepOverCount, IndexTimesStep };

struct Table
{
    double a0 = 0;
    double d = 0;
    int n = -1;
    Spacing spacing = Spacing::SweepOverCount;
    std::array<double, kMaxSegments + 1> cos{};
    std::array<double, kMaxSegments + 1> sin{};
};

// The table for these angles, valid until the next call on this thread; n is 0 to kMaxSegments.
const Table &of(double a0, double d, int n, Spacing spacing);

} // namespace DxfTurns

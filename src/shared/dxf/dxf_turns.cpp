#include "shared/dxf/dxf_turns.h"

#include <QtGlobal>

#include <bit>
#include <cmath>
#include <memory>

namespace DxfTurns {

namespace {

// Enough for the circles, arcs and ellipses a drawing repeats, with the one-off angles of bulged vertices
// passing through.
constexpr std::size_t kSlots = 64;

bool same(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

} // namespace

const Table &of(double a0, double d, int n, Spacing spacing)
{
    // Made on first use: most threads never read a drawing.
    thread_local std::unique_ptr<std::array<Table, kSlots>> tables;
    if (!tables)
        tables = std::make_unique<std::array<Table, kSlots>>();
    const quint64 key = std::bit_cast<quint64>(a0) * 0x9E3779B97F4A7C15ull ^
                        std::bit_cast<quint64>(d) * 0xC2B2AE3D27D4EB4Full ^ static_cast<quint64>(n);
    Table &table = (*tables)[(key >> 32) % kSlots];
    if (table.n == n && table.spacing == spacing && same(table.a0, a0) && same(table.d, d))
        return table;
    table.a0 = a0;
    table.d = d;
    table.n = n;
    table.spacing = spacing;
    for (int i = 0; i <= n; ++i) {
        const double a = spacing == Spacing::SweepOverCount ? a0 + d * i / n : a0 + i * d;
        table.cos[static_cast<std::size_t>(i)] = std::cos(a);
        table.sin[static_cast<std::size_t>(i)] = std::sin(a);
    }
    return table;
}

} // namespace DxfTurns

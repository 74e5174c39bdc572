/*
 * Generates a nesting order from a seeded random generator: for each part it picks a shape by
 * index, then draws its size, quantity, steel and thickness. All draws come from one generator in
 * sequence, so an added or removed draw changes every part after it.
 */
#include "realistic_order.h"

#include "reference/nest_samples.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace NestSamples;

namespace {

constexpr quint32 kSeed = 20261214;
constexpr int kDistinctParts = 200;
constexpr int kMaxQuantity = 500;

// The generator's double is at least 0 and below 1, so low can come out and high is the upper
// edge.
double between(QRandomGenerator &random, double low, double high)
{
    return low + random.generateDouble() * (high - low);
}

QList<QList<Vec2>> plateWithHoles(QRandomGenerator &random, double w, double h)
{
    QList<QList<Vec2>> contours{rectangle(w, h)};
    // Two to six holes, since bounded(5) gives 0 to 4.
    const int holes = 2 + random.bounded(5);
    // An eighth of the shortest side, with the side capped at 160: a 600 by 400 plate gives 20, an
    // 80 by 80 one gives 10.
    const double r = std::min({w, h, 160.0}) / 8;
    for (int i = 0; i < holes; ++i)
        contours.append(
            circle({w * (i + 1) / (holes + 1), h / 2 + (i % 2 ? r : -r)}, r * between(random, 0.4, 1)));
    return contours;
}

// An open outline: a bent strip drawn as one polyline that does not return to its start.
QList<QList<Vec2>> openBracket(double w, double h)
{
    return {{{0, 0}, {w, 0}, {w, h}, {w / 2, h}, {w / 2, h / 3}, {0, h / 3}}};
}

} // namespace

// 200 parts of six kinds, quantities spread from 1 to 500 (most of them small), Ст3 on sheets of 2 to 5 mm
// and an unknown steel on the strip.
NestingInput realisticOrder()
{
    QRandomGenerator random(kSeed);
    NestingInput input;
    const auto strip = metal(u"09Г2С"_s);
    for (int i = 0; i < kDistinctParts; ++i) {
        QList<QList<Vec2>> contours;
        switch (i % 6) {
        case 0:
            contours = {rectangle(between(random, 30, 800), between(random, 20, 600))};
            break;
        case 1: {
            const double w = between(random, 60, 500);
            const double h = between(random, 60, 500);
            // Half the shorter side is at least 30, so the range starting at 15 is never reversed.
            contours = {lShape(w, h, between(random, 15, std::min(w, h) / 2))};
            break;
        }
        case 2:
            contours = plateWithHoles(random, between(random, 80, 600), between(random, 80, 400));
            break;
        case 3: {
            const double r = between(random, 30, 300);
            // The inner circle shares the centre and stays at 0.8 of the radius or less, so the
            // ring keeps some width.
            contours = {circle({r, r}, r, 63), circle({r, r}, r * between(random, 0.3, 0.8), 63)};
            break;
        }
        case 4:
            contours = openBracket(between(random, 20, 300), between(random, 20, 300));
            break;
        default:
            contours = {rectangle(between(random, 600, 2400), between(random, 10, 60))};
            break;
        }
        // Spreads the logarithm evenly, which favours small quantities: a draw of 0.5 gives the
        // root of 500, cut to 22. The clamp holds the ends against rounding.
        const int quantity = std::clamp(
            int(std::exp(random.generateDouble() * std::log(double(kMaxQuantity)))), 1, kMaxQuantity);
        // Three of the ten equally likely values choose the strip.
        const bool onStrip = random.bounded(10) < 3;
        const double thickness = onStrip ? std::array{2.0, 4.0}[random.bounded(2)]
                                         : std::array{2.0, 3.0, 4.0, 5.0}[random.bounded(4)];
        input.parts.append(job(u"деталь %1"_s.arg(i + 1), contours, thickness, quantity,
                               onStrip ? strip : MaterialInfo::st3()));
    }
    return input;
}

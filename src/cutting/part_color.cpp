/*
 * Turns a part name into a colour by hashing it and converting hue, saturation and lightness to
 * RGB. Both variants take the hue from the same hash; the screen one also varies strength and
 * lightness with higher bits, while the paper one keeps them fixed.
 */
#include "cutting/part_color.h"

#include <algorithm>
#include <cmath>

namespace {

// Unseeded, so a name keeps its colour between runs. "AB" gives 65 * 31 + 66 = 2081, hence hue
// 281; an empty name gives 0.
quint32 hashOf(const QString &name)
{
    quint32 h = 0;
    for (const QChar c : name)
        h = (h * 31 + c.unicode()) & 0x7FFFFFFF;
    return h;
}

int channel(double value)
{
    return std::clamp(static_cast<int>(std::lround(value * 255)), 0, 255);
}

} // namespace

namespace SheetScreen {

QColor _partColor(const QString &name)
{
    const quint32 h = hashOf(name);
    const double hue = h % 360;
    // Six hash bits each move saturation between 0.42 and about 0.49, and lightness between 0.40
    // and about 0.44.
    const double s = std::clamp(((h >> 9) & 63) / 255.0 * 0.28 + 0.42, 0.30, 0.70);
    const double l = std::clamp(((h >> 15) & 63) / 255.0 * 0.16 + 0.40, 0.35, 0.60);
    const double chroma = (1 - std::abs(2 * l - 1)) * s;
    const double second = chroma * (1 - std::abs(std::fmod(hue / 60, 2) - 1));
    const double match = l - chroma / 2;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue / 60)) {
    case 0:
        r = chroma, g = second;
        break;
    case 1:
        r = second, g = chroma;
        break;
    case 2:
        g = chroma, b = second;
        break;
    case 3:
        g = second, b = chroma;
        break;
    case 4:
        r = second, b = chroma;
        break;
    default:
        r = chroma, b = second;
        break;
    }
    return QColor(channel(r + match), channel(g + match), channel(b + match));
}

} // namespace SheetScreen

namespace SheetPaper {

QColor _partColor(const QString &name)
{
    const double t = (hashOf(name) % 360) / 360.0;
    // q = l + s - l * s and p = 2 * l - q, for l = 0.78 and s = 0.45; change them together.
    constexpr double q = 0.879;
    constexpr double p = 0.681;
    const auto f = [](double u) {
        if (u < 0)
            u += 1;
        if (u > 1)
            u -= 1;
        if (u < 1.0 / 6)
            return p + (q - p) * 6 * u;
        if (u < 1.0 / 2)
            return q;
        if (u < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - u) * 6;
        return p;
    };
    // Hue 0 gives q for red and p for the others: 224, 174, 174.
    return QColor(channel(f(t + 1.0 / 3)), channel(f(t)), channel(f(t - 1.0 / 3)));
}

} // namespace SheetPaper

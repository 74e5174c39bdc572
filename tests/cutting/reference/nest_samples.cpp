/*
 * Builds simple contours and part jobs by hand, and compares two nesting results field by field.
 * Closed shapes repeat their first point at the end, which job() relies on when it marks contours
 * as closed. firstDifference() passes the fields through a Diff, which keeps only the first
 * mismatch; doubles must agree in every bit, with no tolerance.
 */
#include "reference/nest_samples.h"

#include <cmath>
#include <cstring>
#include <numbers>

using namespace Qt::StringLiterals;

namespace NestSamples {
namespace {

// Stricter than ==: 0.0 and -0.0 count as different, while a NaN equals a NaN with the same bits.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// 17 significant digits tell any two different finite doubles apart, so a reported mismatch does
// not show the same number twice.
QString number(double v)
{
    return QString::number(v, 'g', 17);
}

// Once found is set, later calls change nothing, so the order of the calls decides which
// difference is reported.
class Diff
{
public:
    QString found;

    void number(const QString &path, double a, double b)
    {
        // The member number() hides the free function of that name, hence the qualified calls.
        if (found.isEmpty() && !sameBits(a, b))
            found = path + u": "_s + NestSamples::number(a) + u" ≠ "_s + NestSamples::number(b);
    }
    template <typename T> void value(const QString &path, const T &a, const T &b)
    {
        if (found.isEmpty() && a != b)
            found = path + u" differs"_s;
    }
    void format(const QString &path, const SheetFormat &a, const SheetFormat &b)
    {
        number(path + u".width"_s, a.width, b.width);
        number(path + u".length"_s, a.length, b.length);
    }
};

} // namespace

QList<Vec2> rectangle(double w, double h, Vec2 at)
{
    return {{at.x, at.y}, {at.x + w, at.y}, {at.x + w, at.y + h}, {at.x, at.y + h}, {at.x, at.y}};
}

QList<Vec2> circle(Vec2 centre, double r, int segments)
{
    QList<Vec2> points;
    for (int i = 0; i <= segments; ++i) {
        // The modulo brings the last point back to angle 0, so it equals the first exactly, which
        // cos and sin of 2π might not give. With 4 segments there are 5 points. segments must be
        // at least 1.
        const double a = 2 * std::numbers::pi * (i % segments) / segments;
        points.append({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return points;
}

QList<Vec2> lShape(double w, double h, double leg)
{
    return {{0, 0}, {w, 0}, {w, leg}, {leg, leg}, {leg, h}, {0, h}, {0, 0}};
}

PartJob job(const QString &name, const QList<QList<Vec2>> &contours, double thickness, int quantity,
            const MaterialInfo &metal)
{
    PartJob part;
    part.key = u"заказ/"_s + name + u".dxf"_s;
    part.shortName = name;
    part.thickness = thickness;
    part.quantity = quantity;
    part.contours = contours;
    // One flag per contour, in the same order. Three points are the minimum, and the ends must
    // match exactly.
    for (const auto &contour : contours)
        part.closed.append(contour.size() > 2 && contour.first() == contour.last());
    part.metalKey = metal.key;
    part.metalLabel = metal.label;
    part.metalKnown = metal.known;
    return part;
}

// Four separate sides, each stopping 1 short of the corners: the first ends at (w - 1, 0) and the
// next starts at (w, 1). No contour is closed, so job() marks all four as open.
QList<QList<Vec2>> looseRectangle(double w, double h)
{
    return {{{1, 0}, {w - 1, 0}}, {{w, 1}, {w, h - 1}}, {{w - 1, h}, {1, h}}, {{0, h - 1}, {0, 1}}};
}

MaterialInfo metal(const QString &label)
{
    return {label.toLower(), label, false};
}

QString firstDifference(const NestingResult &a, const NestingResult &b)
{
    Diff diff;
    diff.value(u"warnings"_s, a.warnings, b.warnings);
    diff.value(u"placedTotal"_s, a.placedTotal, b.placedTotal);
    diff.value(u"layouts.size"_s, a.layouts.size(), b.layouts.size());
    diff.value(u"summaries.size"_s, a.summaries.size(), b.summaries.size());
    // Different sizes have already set found, so the loops run only when both lists are equally
    // long and the index is valid in b too. The inner loop over placed parts depends on its size
    // check in the same way.
    for (qsizetype i = 0; diff.found.isEmpty() && i < a.summaries.size(); ++i) {
        const auto &s = a.summaries[i];
        const auto &t = b.summaries[i];
        const auto at = u"summaries[%1]"_s.arg(i);
        diff.number(at + u".thickness"_s, s.thickness, t.thickness);
        diff.format(at + u".format"_s, s.format, t.format);
        diff.value(at + u".sheetCount"_s, s.sheetCount, t.sheetCount);
        diff.value(at + u".partCount"_s, s.partCount, t.partCount);
        diff.number(at + u".usedArea"_s, s.usedArea, t.usedArea);
        diff.value(at + u".metalLabel"_s, s.metalLabel, t.metalLabel);
        diff.value(at + u".metalKnown"_s, s.metalKnown, t.metalKnown);
        diff.number(at + u".cutLength"_s, s.cutLength, t.cutLength);
        diff.value(at + u".pierces"_s, s.pierces, t.pierces);
    }
    for (qsizetype i = 0; diff.found.isEmpty() && i < a.layouts.size(); ++i) {
        const auto &l = a.layouts[i];
        const auto &m = b.layouts[i];
        const auto at = u"layouts[%1]"_s.arg(i);
        diff.number(at + u".thickness"_s, l.thickness, m.thickness);
        diff.format(at + u".format"_s, l.format, m.format);
        diff.number(at + u".usedArea"_s, l.usedArea, m.usedArea);
        diff.value(at + u".metalLabel"_s, l.metalLabel, m.metalLabel);
        diff.value(at + u".isSheet"_s, l.isSheet, m.isSheet);
        diff.value(at + u".placed.size"_s, l.placed.size(), m.placed.size());
        for (qsizetype j = 0; diff.found.isEmpty() && j < l.placed.size(); ++j) {
            const auto &p = l.placed[j];
            const auto &q = m.placed[j];
            const auto in = at + u".placed[%1]"_s.arg(j);
            diff.value(in + u".key"_s, p.key, q.key);
            diff.value(in + u".name"_s, p.name, q.name);
            diff.value(in + u".rotation"_s, p.rotation, q.rotation);
            diff.number(in + u".dx"_s, p.dx, q.dx);
            diff.number(in + u".dy"_s, p.dy, q.dy);
            diff.number(in + u".width"_s, p.width, q.width);
            diff.number(in + u".height"_s, p.height, q.height);
            diff.number(in + u".x"_s, p.x, q.x);
            diff.number(in + u".y"_s, p.y, q.y);
        }
    }
    // Empty when no compared field differs.
    return diff.found;
}

} // namespace NestSamples

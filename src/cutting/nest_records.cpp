/*
 * Holds the small rules behind the cutting records: turning points, choosing a sheet, judging and
 * converting parts, counting pieces and writing numbers. A listed part passes through usable()
 * before fromPart() copies it into the engine's form. The number texts share one test for
 * wholeness but differ in the decimal sign, a point for sizes and a comma for thicknesses.
 */
#include "cutting/nest_records.h"

#include <QHash>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double kThicknessTolerance = 1e-9;

bool isWhole(double v)
{
    // Infinity equals its own floor, so finiteness is tested first.
    return std::isfinite(v) && v == std::floor(v);
}

} // namespace

Vec2 Vec2::rotatedDeg(int degrees) const
{
    // The quarter turns stay exact; every other angle goes through the angle as given, not reduced.
    const int reduced = ((degrees % 360) + 360) % 360;
    switch (reduced) {
    case 0:
        return *this;
    case 90:
        return {-y, x};
    case 180:
        return {-x, -y};
    case 270:
        return {y, -x};
    default:
        break;
    }
    const double r = degrees * std::numbers::pi / 180;
    const double c = std::cos(r);
    const double s = std::sin(r);
    return {x * c - y * s, x * s + y * c};
}

QString Vec2::toString() const
{
    return u"("_s + QString::number(x, 'f', 2) + u", "_s + QString::number(y, 'f', 2) + u")"_s;
}

const DxfGeometry &DxfGeometry::empty()
{
    static const DxfGeometry none;
    return none;
}

// The bytes are made from the member, since text has been moved from by then; this relies on
// message being declared before m_utf8.
DxfParseException::DxfParseException(QString text) : message(std::move(text)), m_utf8(message.toUtf8()) {}

const char *DxfParseException::what() const noexcept
{
    // Points into the stored bytes, so it stays valid as long as the exception does.
    return m_utf8.constData();
}

const MaterialInfo &MaterialInfo::st3Chech()
{
    static const MaterialInfo metal{u"ст3_чеч"_s, u"Ст3 Чечевица"_s, true};
    return metal;
}

const MaterialInfo &MaterialInfo::st3()
{
    static const MaterialInfo metal{u"ст3"_s, u"Ст3"_s, true};
    return metal;
}

const MaterialInfo &MaterialInfo::unknown()
{
    static const MaterialInfo metal{u"?"_s, u"Металл не определён"_s, false};
    return metal;
}

QString PartSpec::shortName() const
{
    const auto dot = name.lastIndexOf(u'.');
    // "a.b.dxf" gives "a.b", while ".dxf" stays whole because its point is at 0.
    return dot > 0 ? name.left(dot) : name;
}

bool PartSpec::usable() const
{
    // The geometry is tested before it is dereferenced; a not-a-number thickness fails the
    // comparison.
    return include && geometry && !geometry->isEmpty() && thickness > 0 && quantity > 0;
}

PartJob PartJob::fromPart(const PartSpec &spec)
{
    Q_ASSERT(spec.geometry);
    const auto &geometry = spec.geometry ? *spec.geometry : DxfGeometry::empty();
    // Filled by position: the order must follow PartJob's fields, and swapping two strings there
    // would still compile.
    return {spec.key,        spec.shortName(), spec.thickness,  spec.quantity,  geometry.contours,
            geometry.closed, spec.metalKey,    spec.metalLabel, spec.metalKnown};
}

QString SheetFormat::_fmt(double v)
{
    return QString::number(v, 'f', isWhole(v) ? 0 : 1);
}

SheetFormat SheetRules::forThickness(double t) const
{
    // A thickness a rounding error above the threshold still gets the small sheet: with threshold
    // 3, 3.0000000001 is small and 3.5 large.
    return t > threshold + kThicknessTolerance ? large : small;
}

SheetRules NestingSettings::rules() const
{
    return {{smallWidth, smallLength}, {largeWidth, largeLength}, threshold};
}

double SheetLayout::utilization() const
{
    const double area = format.width * format.length;
    return area > 0 ? usedArea / area : 0;
}

QList<std::pair<QString, int>> SheetLayout::partCounts() const
{
    QList<std::pair<QString, int>> counts;
    // Keeps positions, not pointers, since appending may move the entries. Names A, B, A give (A,
    // 2), (B, 1).
    QHash<QString, qsizetype> indexOf;
    for (const auto &part : placed) {
        const auto at = indexOf.constFind(part.name);
        if (at != indexOf.cend()) {
            ++counts[*at].second;
        } else {
            indexOf.insert(part.name, counts.size());
            counts.append({part.name, 1});
        }
    }
    return counts;
}

QString fmtThickness(double t)
{
    if (isWhole(t))
        return QString::number(t, 'f', 0);
    // 2.5 gives "2,5"; 2.96 is not whole and gives "3,0".
    return QString::number(t, 'f', 1).replace(u'.', u',');
}

QString fmtSize(const SheetFormat &format)
{
    return SheetFormat::_fmt(format.width) + u" × "_s + SheetFormat::_fmt(format.length);
}

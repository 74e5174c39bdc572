#include "cutting/nest_dxf_parse.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Whatever the bytes, the nesting reader ends with a geometry or its own exception; every contour has two or
// more finite points and one flag, and a closed one ends on its first point (within 1e-12 mm).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const DxfGeometry geometry = nestParseDxf(bytes);
        if (geometry.contours.size() != geometry.closed.size())
            std::abort();
        for (qsizetype i = 0; i < geometry.contours.size(); ++i) {
            const QList<Vec2> &contour = geometry.contours[i];
            if (contour.size() < 2)
                std::abort();
            for (const Vec2 &p : contour) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    std::abort();
            }
            // Closing adds the first point unless the last one lies within 1e-12 mm of it already.
            const double gap =
                std::hypot(contour.last().x - contour.first().x, contour.last().y - contour.first().y);
            if (geometry.closed[i] && !(gap <= 1e-12))
                std::abort();
        }
    } catch (const DxfParseException &) {
    }
    return 0;
}

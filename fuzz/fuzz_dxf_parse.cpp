#include "shared/dxf/dxf_parse.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

// Whatever the bytes, the reader ends with a drawing or one of its own exceptions; the drawing's box holds
// every point.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const DxfDrawing drawing = parseDxf(bytes);
        qsizetype polys = 0;
        drawing.forEachPoly([&](std::span<const QPointF> points, bool) {
            ++polys;
            if (points.size() < 2)
                std::abort();
            for (const QPointF &p : points) {
                if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || p.x() < drawing.minX ||
                    p.x() > drawing.maxX || p.y() < drawing.minY || p.y() > drawing.maxY)
                    std::abort();
            }
        });
        if (polys != drawing.polyCount)
            std::abort();
    } catch (const DxfBinaryException &) {
    } catch (const DxfReadError &) {
    }
    return 0;
}

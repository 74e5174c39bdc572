#pragma once

#include <QByteArray>

// Drawings shared by the nesting reader's tests and its bench.
namespace NestDxfShapes {

// One open polyline of `vertices` points, every segment a half circle (bulge 1).
inline QByteArray bulgedPolyline(int vertices)
{
    QByteArray text = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n70\n0\n";
    text.reserve(vertices * 30);
    for (int v = 0; v < vertices; ++v)
        text += "10\n" + QByteArray::number(v * 10) + "\n20\n0\n42\n1\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

} // namespace NestDxfShapes

/*
 * Writes a DXF drawing as text, one pair of group code and value at a time. The drawing function
 * lays out a header, then the block definitions, then the entities, and both blocks and loose
 * entities take their geometry from the same part function at a given offset. Inserts refer to
 * blocks by name, so both places must form the name alike. The same arguments give the same bytes.
 */
#pragma once

#include <QByteArray>

// A generated drawing of some tens of megabytes for the DXF benchmarks: every entity kind the readers draw,
// text they skip, and blocks inserted many times.
namespace DxfBenchDrawing {

constexpr int kBlocks = 4;
constexpr int kInsertsPerBlock = 400;

// Code and value each take a line of their own: code 8 with CONTOUR becomes "8", a line end,
// "CONTOUR", a line end.
inline void group(QByteArray &out, int code, const QByteArray &value)
{
    out += QByteArray::number(code);
    out += "\r\n";
    out += value;
    out += "\r\n";
}

// Fixed notation keeps exponents out of the text: 4.5 is written 4.500000. Counts and flags go
// through the other overload as strings, so they get no decimals.
inline void group(QByteArray &out, int code, double value)
{
    group(out, code, QByteArray::number(value, 'f', 6));
}

inline void part(QByteArray &out, double x, double y)
{
    group(out, 0, "LINE");
    group(out, 8, "CONTOUR");
    group(out, 10, x);
    group(out, 20, y);
    group(out, 11, x + 120.5);
    group(out, 21, y + 3.25);
    group(out, 0, "CIRCLE");
    group(out, 10, x + 10);
    group(out, 20, y + 10);
    group(out, 40, 4.5);
    group(out, 0, "ARC");
    group(out, 10, x);
    group(out, 20, y);
    group(out, 40, 30.0);
    // The arc runs counterclockwise from 350 to 95 degrees through zero, a sweep of 105, so a
    // reader has to handle the wrap.
    group(out, 50, 350.0);
    group(out, 51, 95.0);
    group(out, 0, "LWPOLYLINE");
    // The announced vertex count must match the loop below.
    group(out, 90, "6");
    group(out, 70, "1");
    for (int v = 0; v < 6; ++v) {
        group(out, 10, x + v * 7.0);
        group(out, 20, y + (v % 2) * 5.0);
        // Vertices 0 and 3 carry a bulge, the tangent of a quarter of the arc's angle; 0.4142
        // makes a quarter circle.
        if (v % 3 == 0)
            group(out, 42, 0.4142);
    }
    group(out, 0, "POLYLINE");
    group(out, 66, "1");
    group(out, 70, "0");
    for (int v = 0; v < 4; ++v) {
        group(out, 0, "VERTEX");
        group(out, 10, x + v);
        group(out, 20, y - v);
    }
    group(out, 0, "SEQEND");
    group(out, 0, "ELLIPSE");
    group(out, 10, x);
    group(out, 20, y);
    // The major axis end is relative to the centre, so x and y are not added.
    group(out, 11, 12.0);
    group(out, 21, 3.0);
    group(out, 40, 0.5);
    group(out, 0, "SPLINE");
    group(out, 71, "3");
    // Nine knots, as degree 3 with five control points requires: 5 + 3 + 1.
    for (const double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0})
        group(out, 40, k);
    for (int v = 0; v < 5; ++v) {
        group(out, 10, x + v * 3.0);
        group(out, 20, y + (v % 2) * 4.0);
    }
    group(out, 0, "POINT");
    group(out, 10, x);
    group(out, 20, y);
    group(out, 0, "SOLID");
    for (const int code : {10, 20, 11, 21, 12, 22, 13, 23})
        group(out, code, x + code % 7);
    group(out, 0, "TEXT");
    group(out, 1, "Деталь");
    group(out, 10, x);
    group(out, 20, y);
}

// blockName: the prefix of the block names; a Cyrillic one in Windows-1251 makes the drawing's cp1251 twin.
// arrays: each block also inserted once as an array of 10 × 10 copies (a reader that reads arrays).
inline QByteArray drawing(int parts, const QByteArray &blockName = "B", bool arrays = false)
{
    QByteArray out;
    group(out, 0, "SECTION");
    group(out, 2, "HEADER");
    group(out, 9, "$ACADVER");
    group(out, 1, "AC1015");
    group(out, 0, "ENDSEC");
    group(out, 0, "SECTION");
    group(out, 2, "BLOCKS");
    for (int b = 0; b < kBlocks; ++b) {
        group(out, 0, "BLOCK");
        group(out, 2, blockName + QByteArray::number(b));
        part(out, 0, 0);
        group(out, 0, "ENDBLK");
    }
    group(out, 0, "ENDSEC");
    group(out, 0, "SECTION");
    group(out, 2, "ENTITIES");
    // A grid of 100 parts to a row: part 250 lands at x 7500, y 120.
    for (int i = 0; i < parts; ++i)
        part(out, (i % 100) * 150.0, (i / 100) * 60.0);
    for (int b = 0; b < kBlocks; ++b) {
        for (int i = 0; i < kInsertsPerBlock; ++i) {
            group(out, 0, "INSERT");
            group(out, 2, blockName + QByteArray::number(b));
            group(out, 10, i * 200.0);
            group(out, 20, -1000.0 * (b + 1));
            group(out, 41, 1.5);
            group(out, 42, 1.5);
            group(out, 50, 30.0);
        }
    }
    // Without arrays the loop ends before its first turn.
    for (int b = 0; arrays && b < kBlocks; ++b) {
        group(out, 0, "INSERT");
        group(out, 2, blockName + QByteArray::number(b));
        group(out, 10, 0.0);
        group(out, 20, 5000.0 * (b + 1));
        group(out, 70, "10");
        group(out, 71, "10");
        group(out, 44, 200.0);
        group(out, 45, 100.0);
    }
    group(out, 0, "ENDSEC");
    group(out, 0, "EOF");
    return out;
}

} // namespace DxfBenchDrawing

#pragma once

#include <QByteArray>

#include <algorithm>

// Drawings whose shape once made the reader's work grow much faster than the file: the regression tests read
// them at full size, the benchmark times them, and small copies seed the fuzzer.
namespace DxfHeavyShapes {

inline void group(QByteArray &out, int code, const QByteArray &value)
{
    out += QByteArray::number(code) + '\n' + value + '\n';
}

// Every entity of its own invented kind: each must be counted without searching the kinds met so far.
inline QByteArray manyKinds(int kinds)
{
    QByteArray out = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < kinds; ++i)
        group(out, 0, "K" + QByteArray::number(i));
    return out + "0\nENDSEC\n0\nEOF\n";
}

// One cubic spline with a clamped, evenly spaced knot list: every sample must find its knot span quickly.
inline QByteArray longSpline(int controlPoints)
{
    QByteArray out = "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n71\n3\n";
    const int spans = controlPoints - 3;
    for (int i = 0; i < controlPoints + 4; ++i)
        group(out, 40, QByteArray::number(std::clamp(i - 3, 0, spans)));
    for (int i = 0; i < controlPoints; ++i) {
        group(out, 10, QByteArray::number(i));
        group(out, 20, QByteArray::number(i % 7));
    }
    return out + "0\nENDSEC\n0\nEOF\n";
}

// A line carrying thousands of unused groups, multiplied through six levels of blocks that each insert the
// level below eight times: every insertion would read all of the line's groups again.
inline QByteArray nestedFatLine(int extraGroups)
{
    constexpr int kLevels = 6;
    constexpr int kCopies = 8;
    QByteArray out = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nL0\n0\nLINE\n";
    for (int i = 0; i < extraGroups; ++i)
        group(out, 999, "x");
    out += "10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n";
    for (int level = 1; level <= kLevels; ++level) {
        group(out, 0, "BLOCK");
        group(out, 2, "L" + QByteArray::number(level));
        for (int copy = 0; copy < kCopies; ++copy) {
            group(out, 0, "INSERT");
            group(out, 2, "L" + QByteArray::number(level - 1));
            group(out, 10, QByteArray::number(copy * 2));
        }
        group(out, 0, "ENDBLK");
    }
    out += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nL" + QByteArray::number(kLevels) + '\n';
    return out + "0\nENDSEC\n0\nEOF\n";
}

} // namespace DxfHeavyShapes

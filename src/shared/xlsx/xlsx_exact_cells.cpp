/*
 * Goes through a sheet's XML once, looks up each number cell by its reference and splices a new
 * cell over those found in the map, whose keys must be spelled as cellReference() spells them.
 */
#include "shared/xlsx/xlsx_exact_cells.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Xlsx {

QString cellReference(int row, int column)
{
    QString letters;
    // Letters have no zero digit, hence n - 1: column 27 starts at n = 28, giving B, then n = 1
    // gives A: "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

QByteArray withExactCells(const QByteArray &sheetXml, const ExactCells &cells)
{
    // A number cell as libxlsxwriter writes it, with or without its style.
    static const QRegularExpression numberCell(
        uR"re(<c r="([A-Z]+[0-9]+)"( s="[0-9]+")?><v>[^<]*</v></c>)re"_s);
    const QString xml = QString::fromUtf8(sheetXml);
    QString out;
    out.reserve(xml.size());
    qsizetype copied = 0;
    for (auto it = numberCell.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto cell = cells.find(match.captured(1));
        if (cell == cells.end())
            continue;
        const std::optional<double> number = cell->second;
        // to_chars would write "inf" or "nan" here; skipping leaves `copied` alone, so the old
        // cell is carried over with the next copy.
        if (number && !std::isfinite(*number))
            continue;
        out += QStringView(xml).mid(copied, match.capturedStart() - copied);
        out += u"<c r=\""_s + match.captured(1) + u'"' + match.captured(2);
        if (number) {
            // The shortest form of a double takes at most 24 characters.
            char digits[32];
            const auto end = std::to_chars(std::begin(digits), std::end(digits), *number).ptr;
            out += u"><v>"_s + QLatin1StringView(digits, end - digits) + u"</v></c>"_s;
        } else {
            out += u" t=\"inlineStr\"><is><t></t></is></c>"_s;
        }
        copied = match.capturedEnd();
    }
    // A match ends past 0, so nothing was replaced.
    if (copied == 0)
        return sheetXml;
    out += QStringView(xml).mid(copied);
    return out.toUtf8();
}

} // namespace Xlsx

#include "core/ui/cell_text.h"

#include "core/ui/plain_text.h"

#include <QFontMetricsF>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool isFigure(const QString &text)
{
    // Digits with their separators (spaces, points, commas, colons, slashes), at least one digit, then one
    // short word of unit.
    static const QRegularExpression figure(
        uR"(^[-−+]?[\d\s\x{00A0}\x{202F}.,:/%]*\d[\d\s\x{00A0}\x{202F}.,:/%]*(\s*[\p{L}₽]{1,4}\.?(/\p{L}{1,2})?)?$)"_s);
    return figure.match(text.trimmed()).hasMatch();
}

QString cellText(const QFontMetricsF &metrics, const QString &text, qreal width)
{
    const QString line = lineShown(text);
    if (line.size() == text.size() && metrics.horizontalAdvance(line) <= width)
        return text;
    return isFigure(line) ? QString() : elidedLine(metrics, line, width);
}

QString isolatedCellText(const QFontMetricsF &metrics, const QString &text, qreal width)
{
    return cellText(metrics, isolated(text), width);
}

#include "core/ui/elided_lines.h"

#include "core/ui/cell_text.h"
#include "core/ui/plain_text.h"

#include <QFontMetricsF>
#include <QTextLayout>

QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines < 1 || width <= 0)
        return lines;
    // Line breaks of the text count as spaces: the tiles have no room for paragraphs.
    QString flat = lineShown(text); // more than a few short lines can show
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest of the text, cut with an ellipsis when it does not fit.
            lines << isolatedCellText(QFontMetricsF(font), flat.mid(line.textStart()).trimmed(), width);
            break;
        }
        lines << isolated(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

#pragma once

#include "cutting/nest_records.h"

#include <QDateTime>
#include <QStringList>

// The texts of the cutting calculation's result: card lines, the totals, the sheet numbers and the two
// summaries copied to the clipboard.
namespace CutCalcTexts {

// Layouts of one metal and thickness share a group.
QString _groupKey(const SheetLayout &layout);
// "Ст3 4 мм".
QString _groupName(const SheetLayout &layout);
// The number text of every layout of the result, by position: "Лист i из n" within its group, "Кусок" for a
// piece. Computed over the whole result, so a group's PDF numbers its sheets as the thumbnails do.
QStringList _numbers(const NestingResult &result);

QString _metalLine(const ThicknessSummary &summary);
QString _timeLine(const ThicknessSummary &summary);

struct TimeTotal
{
    QStringList untimed; // "Ст3 50 мм" for every thickness without a machine time
    double seconds = 0;
};
TimeTotal _timeTotal(const NestingResult &result);

// "Архив: …" or "Папка: …"; empty without a path.
QString _source(const QString &sourcePath);
QString _metalText(const NestingResult &result, const QString &sourcePath, const QDateTime &at);
QString _timeText(const NestingResult &result, const QString &sourcePath, const QDateTime &at);

// The sheet use of a summary in whole percent; 0 without sheets.
int usePercent(const ThicknessSummary &summary);

} // namespace CutCalcTexts

/*
 * Turns a nesting result into the texts of the cards, the sheet numbers and the two clipboard
 * summaries. The functions keep no state and work from their arguments alone. _metalText() and
 * _timeText() make their own lines and pass them to summaryText(), which adds the stamp, the
 * source and the total from _timeTotal(). Whether a thickness has a machine time is decided by
 * machineSeconds() for both the lines and the total, so the two agree.
 */
#include "cutting/cut_calc_texts.h"

#include "cutting/machine_time.h"
#include "shared/pdf/pdf_kit.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace CutCalcTexts {

// A key for hashing, not for display: "Ст3" at 4 mm gives "Ст3|4".
QString _groupKey(const SheetLayout &layout)
{
    return layout.metalLabel + u'|' + QString::number(layout.thickness);
}

QString _groupName(const SheetLayout &layout)
{
    return layout.metalLabel + u' ' + fmtThickness(layout.thickness) + u" мм"_s;
}

// The first pass counts each group, because the "из n" part must be known before the first sheet
// is numbered. Two sheets of 4 mm and one of 6 mm in the same metal give "Лист 1 из 2", "Лист 2 из
// 2" and "Лист 1 из 1".
QStringList _numbers(const NestingResult &result)
{
    QHash<QString, int> totals;
    for (const SheetLayout &layout : result.layouts)
        ++totals[_groupKey(layout)];
    QHash<QString, int> seen;
    QStringList numbers;
    numbers.reserve(result.layouts.size());
    for (const SheetLayout &layout : result.layouts) {
        const QString key = _groupKey(layout);
        // A key not seen before starts at 0, so the first layout of a group gets 1.
        const int index = ++seen[key];
        numbers.append(layout.isSheet ? u"Лист %1 из %2"_s.arg(index).arg(totals.value(key)) : u"Кусок"_s);
    }
    return numbers;
}

int usePercent(const ThicknessSummary &summary)
{
    // Two sheets of 1250 × 2500 have an area of 6 250 000; with 4 687 500 used the result is 75.
    // The checks below come before the division, so a zero area gives 0.
    const double area = summary.sheetCount * summary.format.width * summary.format.length;
    return summary.sheetCount > 0 && area > 0 ? int(std::lround(summary.usedArea / area * 100)) : 0;
}

QString _metalLine(const ThicknessSummary &s)
{
    const QString head = s.metalLabel + u", "_s + fmtThickness(s.thickness);
    if (s.metalKnown)
        return head + u" мм — лист "_s + fmtSize(s.format) + u" — "_s + QString::number(s.sheetCount) +
               u" шт."_s;
    // Without a known metal the format is the size of a piece, and no sheet count is given.
    return head + u" мм — кусок "_s + fmtSize(s.format) + u" мм (металл не определён)"_s;
}

QString _timeLine(const ThicknessSummary &s)
{
    // Length is divided by 1000 for metres and kept to one decimal: 12300 becomes "12,3".
    // QString::number() writes a point whatever the locale, hence the replacement.
    const QString metres = QString::number(s.cutLength / 1000, 'f', 1).replace(u'.', u',');
    QString line = s.metalLabel + u", "_s + fmtThickness(s.thickness) + u" мм: рез "_s + metres +
                   u" м, прожигов "_s + QString::number(s.pierces);
    const std::optional<double> seconds = machineSeconds(s);
    return line +
           (seconds ? u" — "_s + fmtDuration(*seconds) : u" — время не рассчитано (толщина больше 40 мм)"_s);
}

// A thickness without a time adds nothing to the seconds and is listed by name instead. Entries of
// 600 s and 90 s plus one untimed give 690 and one name, so the total must be shown with that
// list.
TimeTotal _timeTotal(const NestingResult &result)
{
    TimeTotal total;
    for (const ThicknessSummary &s : result.summaries) {
        if (const std::optional<double> seconds = machineSeconds(s))
            total.seconds += *seconds;
        else
            total.untimed.append(s.metalLabel + u' ' + fmtThickness(s.thickness) + u" мм"_s);
    }
    return total;
}

QString _source(const QString &sourcePath)
{
    if (sourcePath.isEmpty())
        return {};
    return (sourcePath.toLower().endsWith(u".zip"_s) ? u"Архив: "_s : u"Папка: "_s) + sourcePath;
}

namespace {

// The stamp follows the heading directly, so the heading brings its own trailing separator. The
// source line and the untimed line appear only when there is something to say.
QString summaryText(const QString &heading, const QStringList &lines, const QString &totalLine,
                    const NestingResult &result, const QString &sourcePath, const QDateTime &at)
{
    QString text = heading + pdfStamp(at) + u'\n';
    if (!sourcePath.isEmpty())
        text += _source(sourcePath) + u'\n';
    text += u'\n';
    for (const QString &line : lines)
        text += line + u'\n';
    text += u'\n';
    const TimeTotal total = _timeTotal(result);
    text += totalLine + fmtDuration(total.seconds) + u'\n';
    if (!total.untimed.isEmpty())
        text += u"Не рассчитано (толщина больше 40 мм): "_s + total.untimed.join(u", "_s) + u'\n';
    // Every line above ends in a newline; the trailing ones are cut so that pasted text ends with
    // its last word.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

QString _metalText(const NestingResult &result, const QString &sourcePath, const QDateTime &at)
{
    QStringList lines;
    for (const ThicknessSummary &s : result.summaries)
        lines.append(_metalLine(s));
    return summaryText(u"Расчёт металла — КВИЛМО-2, "_s, lines, u"Машинное время резки: "_s, result,
                       sourcePath, at);
}

QString _timeText(const NestingResult &result, const QString &sourcePath, const QDateTime &at)
{
    QStringList lines;
    for (const ThicknessSummary &s : result.summaries)
        lines.append(_timeLine(s));
    return summaryText(u"Машинное время резки — КВИЛМО-2, "_s, lines, u"Итого: "_s, result, sourcePath, at);
}

} // namespace CutCalcTexts

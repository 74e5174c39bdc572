#include "core/ui/cell_text.h"

#include "core/ui/left_out.h"
#include "core/ui/plain_text.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What stands between a text and a count or a date after it ("ОБСУЖДЕНИЕ · 12", "последняя: 15.12.2026"):
// left hanging before a cut, it goes with what was cut.
bool separates(QChar c)
{
    return c.isSpace() || QStringView(u"·•—–-,:;/(").contains(c);
}

} // namespace

bool isFigure(const QString &text)
{
    // Digits with their separators (spaces, points, commas, colons, slashes), at least one digit, then one
    // short word of unit.
    static const QRegularExpression figure(
        uR"(^[-−+]?[\d\s\x{00A0}\x{202F}.,:/%]*\d[\d\s\x{00A0}\x{202F}.,:/%]*(\s*[\p{L}₽]{1,4}\.?(/\p{L}{1,2})?)?$)"_s);
    return figure.match(text.trimmed()).hasMatch();
}

bool isIdentifier(const QString &text)
{
    // A number sign or a short prefix of letters, groups of digits joined by points, hyphens or slashes, and
    // a short suffix; or a phone number: at least six digits among spaces, hyphens and brackets.
    static const QRegularExpression number(
        uR"(^(№\s?)?(\p{L}{1,5}[-‑–]?)?\d+([.\-‑–/]\d+)*([-‑–]?\p{L}{1,3}\d*)?$)"_s);
    static const QRegularExpression phone(uR"(^\+?[\d\s\x{00A0}\-()]{7,}$)"_s);
    const QString bare = text.trimmed();
    if (number.match(bare).hasMatch())
        return true;
    return phone.match(bare).hasMatch() &&
           std::count_if(bare.cbegin(), bare.cend(), [](QChar c) { return c.isDigit(); }) >= 6;
}

CellCut cutCell(const QFontMetricsF &metrics, const QString &whole, qreal width)
{
    // Cut to what a line can show before anything is measured: a megabyte costs what a long name costs.
    const QString text = lineShown(whole);
    if (text.size() == whole.size() && metrics.horizontalAdvance(text) <= width)
        return {text, false};
    if (isFigure(text) || isIdentifier(text))
        return {{}, true};
    const QString elided = elidedLine(metrics, text, width);
    qsizetype keep = elided.endsWith(u'…') ? std::min(elided.size() - 1, text.size()) : 0;
    // A word with a digit in it is kept whole or left out whole, and so is a number of several words before
    // it (a date with its time, a phone, an amount).
    const auto holdsDigit = [&](qsizetype from, qsizetype to) {
        return std::any_of(text.cbegin() + from, text.cbegin() + to, [](QChar c) { return c.isDigit(); });
    };
    const auto wordStart = [&](qsizetype at) {
        while (at > 0 && !text.at(at - 1).isSpace())
            --at;
        return at;
    };
    const bool inside =
        keep > 0 && keep < text.size() && !text.at(keep - 1).isSpace() && !text.at(keep).isSpace();
    qsizetype from = inside ? wordStart(keep) : keep;
    while (!inside && from < text.size() && text.at(from).isSpace())
        ++from;
    qsizetype to = inside ? keep : from;
    while (to < text.size() && !text.at(to).isSpace())
        ++to;
    if (keep > 0 && holdsDigit(from, to)) {
        keep = inside ? from : keep;
        for (;;) {
            qsizetype end = keep;
            while (end > 0 && text.at(end - 1).isSpace())
                --end;
            const qsizetype start = wordStart(end);
            if (end == 0 || !holdsDigit(start, end))
                break;
            keep = start;
        }
    }
    while (keep > 0 && separates(text.at(keep - 1)))
        --keep;
    qsizetype tail = keep;
    while (tail < text.size() && separates(text.at(tail)))
        ++tail;
    const QString lost = text.mid(tail);
    if (elided.isEmpty() && keep == 0)
        return {{}, isFigure(lost) || isIdentifier(lost)};
    return {text.left(keep) + u'…', isFigure(lost) || isIdentifier(lost)};
}

QString cellText(const QFontMetricsF &metrics, const QString &text, qreal width)
{
    const CellCut cut = cutCell(metrics, text, width);
    if (cut.lost)
        LeftOut::tell(text, width);
    return cut.shown;
}

QString isolatedCellText(const QFontMetricsF &metrics, const QString &text, qreal width)
{
    return isolated(cellText(metrics, text, width));
}

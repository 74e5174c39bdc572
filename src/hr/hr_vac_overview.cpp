/*
 * Works out, paints and hit-tests a folding panel that shows a year as twelve months with a head
 * count in each day. layout() turns a row rectangle into the header, the origins of the months and
 * the height; paint(), dayAt() and cellOf() take that result, so the layout handed to paint() has
 * to come from the same fold state. Counts are asked of countOn while painting and are not kept. A
 * folded panel has no month origins, which is why the hit test finds nothing in it.
 */
#include "hr/hr_vac_overview.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"
#include "hr/hr_icons.h"
#include "hr/hr_vac_month_grid.h"
#include "hr/hr_vac_paint.h"
#include "hr/hr_vac_texts.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSide = 16;
constexpr int kTop = 10;
constexpr int kPad = 14;
constexpr int kHeaderH = 40;
constexpr int kNoteH = 22;
constexpr int kMonthGapX = 18;
constexpr int kMonthGapY = 8;

} // namespace

VacOverview::Layout VacOverview::layout(const QRect &rowRect) const
{
    // Only the left, top and width of the row are read, so the height can be worked out before the
    // row has one. Folded it comes to 10 + 40 + 8 = 58.
    Layout out;
    const int left = rowRect.left() + kSide;
    const int width = rowRect.width() - 2 * kSide;
    const int top = rowRect.top() + kTop;
    out.header = QRect(left, top, width, kHeaderH);
    int bottom = top + kHeaderH;
    if (expanded) {
        const int innerLeft = left + kPad;
        const int innerWidth = width - 2 * kPad;
        const QSize month = VacMonthLayout{year, 1, kCellSize, false}.size();
        // One gap is added to the width because the last month of a line needs none after it: with
        // 700 inside and months 154 wide, (700 + 18) / (154 + 18) gives 4. The floor of 1 keeps a
        // narrow row from dividing by zero below.
        const int perLine = std::max(1, (innerWidth + kMonthGapX) / (month.width() + kMonthGapX));
        const int y = bottom + kNoteH;
        for (int m = 0; m < 12; ++m)
            out.monthOrigins.append(QPoint(innerLeft + (m % perLine) * (month.width() + kMonthGapX),
                                           y + (m / perLine) * (month.height() + kMonthGapY)));
        // Rounds up: with 5 months to a line, (12 + 4) / 5 gives 3 lines, the last one holding 2.
        const int lines = (12 + perLine - 1) / perLine;
        bottom = y + lines * month.height() + (lines - 1) * kMonthGapY + kPad;
    }
    out.panel = QRect(left, top, width, bottom - top);
    out.height = bottom + 8 - rowRect.top();
    return out;
}

void VacOverview::paint(QPainter &painter, const Layout &layout) const
{
    Theme::paintCard(painter, layout.panel, 10);
    const QRect &head = layout.header;
    const int left = head.left() + kPad;
    paintHrIcon(painter, expanded ? HrIcon::ChevronUp : HrIcon::ChevronDown,
                QRectF(left, head.center().y() - 9, 18, 18), Theme::kTextSecondary);
    const QString most =
        maxAtOnce > 0 ? u"максимум одновременно: "_s + QString::number(maxAtOnce) : u"никто не в отпуске"_s;
    const QFont mostFont = Theme::bodyFont(12);
    const int mostWidth = QFontMetrics(mostFont).horizontalAdvance(most);
    const int baseline = head.center().y() + 5;
    // The title is cut 16 short of the count at the right, so the count is measured first.
    paintVacRuns(
        painter,
        {{u"СВОДНО: СКОЛЬКО ЧЕЛОВЕК В ОТПУСКЕ В КАЖДЫЙ ДЕНЬ"_s, Theme::captionFont(12.5), Theme::kText}},
        left + 26, baseline, head.right() - kPad - mostWidth - 16);
    painter.setFont(mostFont);
    painter.setPen(Theme::kTextSecondary);
    drawCellText(painter, QPointF(head.right() - kPad - mostWidth, baseline), mostWidth, most);
    if (!expanded)
        return;
    paintVacRuns(painter,
                 {{u"В клетке — число людей в отпуске. Клик по дню — кто именно."_s, Theme::bodyFont(12),
                   Theme::kTextSecondary}},
                 left, head.bottom() + 15, layout.panel.right() - kPad);
    for (int m = 0; m < 12; ++m) {
        const VacMonthLayout month{year, m + 1, kCellSize, false};
        month.paint(painter, layout.monthOrigins.at(m),
                    [&](QPainter &p, const QRectF &cell, const QDate &day) {
                        paintVacBusyCell(p, cell, day, countOn(day));
                    });
    }
}

QDate VacOverview::dayAt(const Layout &layout, const QPoint &point) const
{
    for (int m = 0; m < layout.monthOrigins.size(); ++m) {
        const VacMonthLayout month{year, m + 1, kCellSize, false};
        const QDate day = month.dayAt(point - layout.monthOrigins.at(m));
        if (day.isValid())
            return day;
    }
    return {};
}

QRect VacOverview::cellOf(const Layout &layout, const QDate &day) const
{
    // The origins are indexed by month, so another year and a folded layout are ruled out before
    // at() is reached.
    if (day.year() != year || layout.monthOrigins.isEmpty())
        return {};
    const VacMonthLayout month{year, day.month(), kCellSize, false};
    return month.cellRect(day).toRect().translated(layout.monthOrigins.at(day.month() - 1));
}

QPoint VacOverview::pointOf(const Layout &layout, const QDate &day) const
{
    const QRect cell = cellOf(layout, day);
    return cell.isNull() ? QPoint(-1, -1) : cell.center();
}

QColor vacBusyColour(int n)
{
    return n <= 1 ? VacColors::green() : n == 2 ? VacColors::amber() : VacColors::red();
}

void paintVacBusyCell(QPainter &painter, const QRectF &cell, const QDate &day, int n)
{
    // Zero is handled here, before a colour is chosen, since vacBusyColour() gives green for
    // anything up to 1.
    if (n <= 0) {
        painter.setFont(Theme::bodyFont(9.5));
        painter.setPen(day.dayOfWeek() >= 6 ? VacColors::dim() : Theme::kTextSecondary);
        drawCellText(painter, cell, Qt::AlignCenter, QString::number(day.day()));
        return;
    }
    paintVacTint(painter, cell, vacBusyColour(n), 0.30, 0.8);
    painter.setFont(Theme::bodyFont(11, QFont::Bold));
    painter.setPen(Theme::kText);
    drawCellText(painter, cell, Qt::AlignCenter, QString::number(n));
}

/*
 * Lays out and paints one person's card: the name, a line of facts, the figures, the planned
 * segments and twelve small months with the vacation days tinted. layout() reserves height line by
 * line and paint() walks down by the same steps, so a line added or dropped in one has to change
 * in the other. The row and the key set are borrowed pointers: layout() needs the row, paint()
 * needs both, and they have to outlive the call. The year decides which months are drawn, while
 * the tint comes from looking each day up in the set.
 */
#include "hr/hr_vac_person_card.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"
#include "hr/hr_icons.h"
#include "hr/hr_vac_days.h"
#include "hr/hr_vac_month_grid.h"
#include "hr/hr_vac_paint.h"
#include "hr/hr_vac_texts.h"

#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSide = 16;
constexpr int kGap = 5;
constexpr int kPad = 14;
constexpr int kNameH = 22;
constexpr int kLineH = 19;
constexpr int kMonthGapX = 14;
constexpr int kMonthGapY = 6;
constexpr int kIcon = 28;
constexpr int kOpenW = 92;

bool isWeekend(const QDate &day)
{
    return day.dayOfWeek() >= 6;
}

} // namespace

QString VacPersonCard::subLine() const
{
    // layout() and paint() both ask whether this is empty, and an empty line takes no height.
    QStringList parts;
    if (!row->position.trimmed().isEmpty())
        parts << row->position;
    if (!row->schedule.isEmpty())
        parts << u"график "_s + row->schedule;
    return parts.join(u" · "_s);
}

QString VacPersonCard::segmentsLine() const
{
    QStringList parts;
    for (const VacSeg &seg : row->segments)
        parts << vacHuman(seg.from) + u" — "_s + vacHuman(seg.to) + u" ("_s + QString::number(seg.days) +
                     u" дн.)"_s;
    return parts.join(u"   ·   "_s);
}

VacPersonCard::Layout VacPersonCard::layout(const QRect &rowRect) const
{
    Layout out;
    const int left = rowRect.left() + kSide;
    const int width = rowRect.width() - 2 * kSide;
    int y = rowRect.top() + kGap + kPad;
    const int innerLeft = left + kPad;
    const int innerRight = left + width - kPad;
    // The buttons are placed from the right edge inwards, so print moves into the corner when
    // there is no open button.
    int right = innerRight;
    if (canOpen) {
        out.open = QRect(right - kOpenW, y - 3, kOpenW, kIcon);
        right = out.open.left() - 6;
    }
    if (canPrint)
        out.print = QRect(right - kIcon, y - 3, kIcon, kIcon);
    y += kNameH;
    if (!subLine().isEmpty())
        y += kLineH;
    y += kLineH + 2; // the figures
    if (!row->segments.isEmpty())
        y += kLineH;
    // With every line present the months start 22 + 19 + 21 + 19 + 8 = 89 below the padded top;
    // without the second line and the segments, 51.
    y += 8;
    const VacMonthLayout month{year, 1, kCellSize, false};
    const QSize monthSize = month.size();
    // A line of n months has n - 1 gaps, hence the gap added to the width: 690 inside and months
    // 126 wide give (690 + 14) / (126 + 14) = 5 to a line, so 3 lines.
    const int perLine = std::max(1, (innerRight - innerLeft + kMonthGapX) / (monthSize.width() + kMonthGapX));
    for (int m = 0; m < 12; ++m)
        out.monthOrigins.append(QPoint(innerLeft + (m % perLine) * (monthSize.width() + kMonthGapX),
                                       y + (m / perLine) * (monthSize.height() + kMonthGapY)));
    const int lines = (12 + perLine - 1) / perLine;
    out.months =
        QRect(innerLeft, y, innerRight - innerLeft, lines * monthSize.height() + (lines - 1) * kMonthGapY);
    y = out.months.bottom() + 1 + kPad;
    out.card = QRect(left, rowRect.top() + kGap, width, y - rowRect.top() - kGap);
    out.height = y + kGap - rowRect.top();
    return out;
}

void VacPersonCard::paint(QPainter &painter, const Layout &layout, const QDate &today) const
{
    Theme::paintCard(painter, layout.card, 10);
    const int innerLeft = layout.card.left() + kPad;
    int right = layout.card.right() - kPad;
    // The name gives way to the leftmost button, which is print when it is there.
    if (!layout.print.isNull())
        right = layout.print.left() - 8;
    else if (!layout.open.isNull())
        right = layout.open.left() - 8;
    int y = layout.card.top() + kPad;
    paintVacRuns(painter, {{row->fio, Theme::bodyFont(15, QFont::Bold), Theme::kText}}, innerLeft, y + 16,
                 right);
    y += kNameH;
    const int textRight = layout.card.right() - kPad;
    if (const QString sub = subLine(); !sub.isEmpty()) {
        paintVacRuns(painter, {{sub, Theme::bodyFont(12), Theme::kTextSecondary}}, innerLeft, y + 13,
                     textRight);
        y += kLineH;
    }
    QList<VacRun> figures = vacPillRuns(u"сегодня"_s, VacText::_days2(row->vacationLeft),
                                        row->vacationLeft < 0 ? VacColors::red() : Theme::kText);
    // Short means that fewer days will have built up by the start than are planned: 10 against 14
    // turns both figures red. Without a figure for the start nothing is judged short.
    const bool short_ = row->vacationOnStart && *row->vacationOnStart < row->plannedDays;
    const VacRun gap{u"      "_s, Theme::bodyFont(12), Theme::kTextSecondary};
    if (row->vacationOnStart) {
        figures << gap
                << vacPillRuns(u"к "_s + vacHuman(row->firstFrom), VacText::_days2(*row->vacationOnStart),
                               short_ ? VacColors::red() : VacColors::green());
    }
    figures << gap
            << vacPillRuns(u"намечено"_s, VacText::_days(row->plannedDays),
                           short_ ? VacColors::red() : Theme::kTextSecondary);
    paintVacRuns(painter, figures, innerLeft, y + 15, textRight);
    y += kLineH + 2;
    if (!row->segments.isEmpty())
        paintVacRuns(painter, {{segmentsLine(), Theme::bodyFont(12), Theme::kText}}, innerLeft, y + 13,
                     textRight);

    if (!layout.print.isNull())
        paintHrIcon(painter, HrIcon::Printer, QRectF(layout.print).adjusted(4, 4, -4, -4),
                    Theme::kTextSecondary);
    if (!layout.open.isNull()) {
        QColor fill = Theme::kAccent;
        fill.setAlphaF(0.14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(layout.open), 6, 6);
        painter.setBrush(Qt::NoBrush);
        const QRectF icon(layout.open.left() + 12, layout.open.center().y() - 7, 14, 14);
        paintHrIcon(painter, HrIcon::Plus, icon, Theme::kAccent);
        painter.setPen(Theme::kAccent);
        painter.setFont(Theme::bodyFont(13, QFont::Bold));
        // The text starts 30 in: 12 before the icon, 14 of icon and 4 between.
        drawCellText(painter, QRectF(layout.open).adjusted(icon.width() + 16, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, u"Отпуск"_s);
    }

    for (int m = 0; m < 12; ++m) {
        const VacMonthLayout month{year, m + 1, kCellSize, false};
        month.paint(painter, layout.monthOrigins.at(m),
                    [&](QPainter &p, const QRectF &cell, const QDate &day) {
                        // The keys have to be in the form VacText::_ymd() gives, or the day stays
                        // untinted.
                        paintVacDayCell(p, cell, day, keys->contains(VacText::_ymd(day)), today);
                    });
    }
}

void paintVacDayCell(QPainter &painter, const QRectF &cell, const QDate &day, bool away, const QDate &today)
{
    QColor number;
    if (away) {
        paintVacTint(painter, cell, VacColors::green(), 0.32, 0.7);
        painter.setFont(Theme::bodyFont(8.5, QFont::Bold));
        number = Theme::kText;
    } else {
        // Today is framed only when the person is not away; the frame is drawn with the brush the
        // painter already has, so it relies on none being set.
        if (day == today) {
            painter.setPen(QPen(Theme::kTextSecondary, 0.8));
            painter.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 4, 4);
        }
        painter.setFont(Theme::bodyFont(8.5));
        number = isWeekend(day) ? VacColors::dim() : Theme::kTextSecondary;
    }
    painter.setPen(number);
    drawCellText(painter, cell, Qt::AlignCenter, QString::number(day.day()));
}

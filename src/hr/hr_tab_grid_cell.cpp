/*
 * Builds the header cell of a day column and paints a filled HrTabGridCell. Painting goes from
 * back to front: the optional box with its dot and compensation sign, then the optional name
 * block, then the main text in the area that is left. The stages pass on one area rectangle, so
 * their order matters. A cell with a second text is split into an upper and a lower half.
 */
#include "hr/hr_tab_grid_cell.h"

#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/hr_icons.h"
#include "hr/hr_tab_marks.h"

#include <QDate>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBoxHeight = 30;
constexpr qreal kDot = 6;

} // namespace

bool hrTabWeekend(int year, int month, int day)
{
    return QDate(year, month, day).dayOfWeek() >= 6;
}

QColor hrTabDayFill(bool weekend)
{
    return weekend ? Theme::kBackground : Theme::kSurface;
}

HrTabGridCell hrTabDayHeader(int year, int month, int day)
{
    HrTabGridCell cell;
    cell.main = QString::number(day);
    cell.mainColor = hrTabWeekend(year, month, day) ? Theme::kRust : Theme::kTextSecondary;
    cell.bold = true;
    cell.second = hrWeekdayShort(QDate(year, month, day).dayOfWeek());
    cell.secondColor = Theme::kTextSecondary;
    cell.pixelSize = 12;
    return cell;
}

void paintHrTabGridCell(QPainter &p, const QRect &rect, const HrTabGridCell &cell, int leadWidth)
{
    // The painter belongs to the caller, which goes on using it, so pen, brush, font and hints are
    // put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRect area = rect;
    if (cell.boxed) {
        // The box has a fixed height and is centred in the cell: in a 34 px row starting at 0 it
        // runs from 1.5 to 31.5.
        const QRectF box =
            QRectF(rect.left() + 2, rect.center().y() - kBoxHeight / 2.0 + 0.5, rect.width() - 4, kBoxHeight);
        p.setPen(QPen(cell.border, cell.borderWidth));
        p.setBrush(cell.fill);
        // A pen is centred on its outline, so moving the rectangle in by half the border width
        // keeps the whole frame inside the box.
        p.drawRoundedRect(box.adjusted(cell.borderWidth / 2, cell.borderWidth / 2, -cell.borderWidth / 2,
                                       -cell.borderWidth / 2),
                          4, 4);
        if (cell.dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(*cell.dot);
            p.drawEllipse(QRectF(box.right() - kDot - 2, box.top() + 2, kDot, kDot));
        }
        if (cell.comp) {
            p.setFont(Theme::bodyFont(9, QFont::Bold));
            p.setPen(Theme::kAccent);
            drawMark(p, QRectF(box.left() + 2, box.top() + 1, 10, 10), Qt::AlignCenter, u"₽"_s);
        }
        area = box.toRect();
    }
    if (leadWidth > 0) {
        // The name block: the tab number (or the terminal row's clock) before the name, the schedule after.
        const QRect lead(rect.left() + 6, rect.top(), leadWidth - 6, rect.height());
        p.setFont(Theme::bodyFont(11, cell.bold ? QFont::Bold : QFont::Normal));
        p.setPen(Theme::kTextSecondary);
        if (!cell.lead.isEmpty())
            drawCellText(p, lead, Qt::AlignLeft | Qt::AlignVCenter, isolated(cell.lead));
        // With a lead of 52 in a 240 px cell the name gets 240 − 52 − 6 = 182 px, before the clock
        // or the schedule takes its share.
        area = QRect(rect.left() + leadWidth, rect.top(), rect.width() - leadWidth - 6, rect.height());
        if (cell.clock) {
            paintHrIcon(p, HrIcon::Clock, QRectF(area.left(), area.center().y() - 6, 12, 12),
                        Theme::kTextSecondary);
            area.setLeft(area.left() + 16);
        }
        if (!cell.tail.isEmpty()) {
            p.setFont(Theme::bodyFont(11));
            // The schedule is measured first, and the name's area then ends 6 px before it.
            // QRect::right() is one less than left + width, hence the + 1 below.
            const int width = QFontMetrics(p.font()).horizontalAdvance(cell.tail) + 4;
            drawCellText(p, QRect(area.right() - width + 1, area.top(), width, area.height()),
                         Qt::AlignRight | Qt::AlignVCenter, cell.tail);
            area.setRight(area.right() - width - 6);
        }
    } else if (cell.align & Qt::AlignRight) {
        // Keeps right-aligned figures 8 px away from the next column.
        area.adjust(0, 0, -8, 0);
    }
    QFont font = Theme::bodyFont(cell.pixelSize, cell.bold ? QFont::Bold : QFont::Normal);
    font.setStrikeOut(cell.struck);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const Qt::Alignment horizontal = cell.align & Qt::AlignHorizontal_Mask;
    if (cell.second.isEmpty()) {
        p.setPen(cell.mainColor);
        drawCellText(p, area, horizontal | Qt::AlignVCenter, cell.main);
    } else {
        // An odd height gives its spare pixel to the lower half: 35 splits into 17 and 18. The
        // main text sits at the bottom of its half and the second at the top of the other, so the
        // lines meet in the middle.
        const int half = area.height() / 2;
        p.setPen(cell.mainColor);
        drawCellText(p, QRect(area.left(), area.top(), area.width(), half), horizontal | Qt::AlignBottom,
                     cell.main);
        // A fresh font, so the second line takes over neither bold nor strike-out.
        QFont small = Theme::bodyFont(cell.pixelSize, QFont::Normal);
        p.setFont(small);
        p.setPen(cell.secondColor);
        drawCellText(p, QRect(area.left(), area.top() + half, area.width(), area.height() - half),
                     horizontal | Qt::AlignTop, isolated(cell.second));
    }
    p.restore();
}

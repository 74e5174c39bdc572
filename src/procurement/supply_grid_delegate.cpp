/*
 * Paints the grid's cells itself, choosing the look by the column key that the model hands out
 * under KeyRole. The raw number with its marker characters comes through SortRole, while
 * DisplayRole carries the text without them, so number cells read both. Painting, column sizing
 * and tooltip hit testing share one set of helpers for which badges exist and where they lie; a
 * change made in one place only would make icons, widths and tooltips disagree. Each cell is laid
 * down as background, then focus frame, then content.
 */
#include "procurement/supply_grid_delegate.h"

#include "core/records/currency.h"
#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "procurement/supply_grid_model.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Badge side, gap between badges and side padding of a cell, in pixels. A badge therefore advances
// the content by 16 + 4 = 20.
constexpr int kBadge = 16;
constexpr int kGap = 4;
constexpr int kPad = 6;

const QColor kErrorRed{0xFFE53935};

// The order in which the markers are drawn.
const char16_t kMarkerOrder[] = {SupplyGrid::kDeliveredUnpaid, SupplyGrid::kFromApproval,
                                 SupplyGrid::kBalanceTopUp, SupplyGrid::kBalanceSpend};

// Goes through the fixed drawing order, not through the string, so the result does not depend on
// the order in which the markers were appended, and a marker that occurs twice is listed once.
QList<char16_t> markersOf(const QString &num)
{
    QList<char16_t> present;
    for (const char16_t marker : kMarkerOrder)
        if (num.contains(QChar(marker)))
            present << marker;
    return present;
}

// Position counts the markers present, not their place in kMarkerOrder. Measured from the cell's
// left edge, position 0 starts at 6, position 1 at 26 and position 2 at 46.
QRect badgeRect(const QRect &cell, int position)
{
    return {cell.left() + kPad + position * (kBadge + kGap), cell.center().y() - kBadge / 2, kBadge, kBadge};
}

// Sets font, pen and brush freely and restores the painter at the end, so neither the next badge
// nor the number's text inherits them. An unknown marker draws nothing.
void paintMarker(QPainter &p, const QRectF &r, char16_t marker)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = Theme::bodyFont(11, QFont::Bold);
    p.setFont(font);
    switch (marker) {
    case SupplyGrid::kDeliveredUnpaid: { // a warning triangle
        QPainterPath path;
        path.moveTo(r.center().x(), r.top() + 1);
        path.lineTo(r.right() - 1, r.bottom() - 1);
        path.lineTo(r.left() + 1, r.bottom() - 1);
        path.closeSubpath();
        p.fillPath(path, Theme::kOchre);
        p.setPen(Theme::kBackground);
        drawMark(p, r.adjusted(0, 3, 0, 0), Qt::AlignCenter, u"!"_s);
        break;
    }
    case SupplyGrid::kFromApproval: // an error disc
        p.setPen(Qt::NoPen);
        p.setBrush(kErrorRed);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        // The disc was drawn with no pen, so one has to be set again before the mark is written.
        p.setPen(Theme::kText);
        drawMark(p, r, Qt::AlignCenter, u"!"_s);
        break;
    case SupplyGrid::kBalanceTopUp:
    case SupplyGrid::kBalanceSpend: // a blue rounded tile with a plus (top-up) or a minus (spending)
        p.setPen(QPen(Theme::kRoyalBlue, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.5, 3, -1.5, -2), 3, 3);
        drawMark(p, r.adjusted(0, 1, 0, 0), Qt::AlignCenter,
                 marker == SupplyGrid::kBalanceTopUp ? u"+"_s : u"−"_s);
        break;
    default:
        break;
    }
    p.restore();
}

QFont pillFont()
{
    return Theme::bodyFont(11, QFont::Medium);
}

// The text's advance rounded up plus 16, which is the 8 pixels that paintPill leaves free on each
// side. An advance of 41.3 gives 42 + 16 = 58.
int pillWidth(const QString &text)
{
    return int(std::ceil(QFontMetricsF(pillFont()).horizontalAdvance(text))) + 16;
}

// The colour follows from a word stem found in the lowercased text, so different endings match:
// "Срочно" gets the accent colour and "Плановая" the green. The urgent stem is tested first and
// wins if both occur; other text gets the secondary colour.
void paintPill(QPainter &p, const QRect &cell, const QString &text)
{
    const QString lower = text.toLower();
    const QColor colour = lower.contains(u"срочн")    ? Theme::kAccent
                          : lower.contains(u"планов") ? Theme::kGreen
                                                      : Theme::kTextSecondary;
    const QFont font = pillFont();
    // In a column narrower than the pill, the pill shrinks to the cell less its padding instead of
    // running into the next cell.
    const int width = std::min(pillWidth(text), cell.width() - 2 * kPad);
    const QRectF pill(cell.left() + kPad, cell.center().y() - 10, width, 20);
    QColor fill = colour;
    fill.setAlphaF(0.15);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1));
    p.setBrush(fill);
    p.drawRoundedRect(pill, 10, 10);
    p.setFont(font);
    drawCellText(p, pill.adjusted(8, 0, -8, 0), Qt::AlignCenter, text);
    p.restore();
}

// Takes the text to show and the bare code separately, since the text may hold a sign or a dash
// and cannot be used for the choice. Only a foreign currency gets the badge; an empty code and a
// domestic one are both drawn as plain secondary text.
void paintCurrency(QPainter &p, const QRect &cell, const QString &text, const QString &code)
{
    p.save();
    if (code.isEmpty()) {
        p.setPen(Theme::kTextSecondary);
        drawCellText(p, cell.adjusted(kPad, 0, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    } else if (Currency::isForeign(code)) {
        const QFont font = Theme::bodyFont(12, QFont::Bold);
        const int width = QFontMetrics(font).horizontalAdvance(text) + 12;
        const QRectF badge(cell.left() + kPad, cell.center().y() - 10,
                           std::min(width, cell.width() - 2 * kPad), 20);
        QColor fill = Theme::kYellow;
        fill.setAlphaF(0.12);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::kYellow, 1));
        p.setBrush(fill);
        p.drawRoundedRect(badge, 4, 4);
        p.setFont(font);
        drawCellText(p, badge, Qt::AlignCenter, text);
    } else {
        p.setPen(Theme::kTextSecondary);
        drawCellText(p, cell.adjusted(kPad, 0, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    p.restore();
}

} // namespace

// Tests the same rectangles that paint fills, so the cell and the point must be in the same
// coordinates. With the cell's left edge at 0, two badges cover x 6 to 21 and 26 to 41; x 23 falls
// into the gap and gives 0.
char16_t markerAt(const QString &num, const QRect &cell, const QPoint &point)
{
    const QList<char16_t> markers = markersOf(num);
    for (int i = 0; i < markers.size(); ++i)
        if (badgeRect(cell, i).contains(point))
            return markers[i];
    return 0;
}

// The approval marker has no text here and ends in the default branch, as does 0 for "no marker";
// helpEvent takes the empty string as a sign to leave the event to the base class.
QString markerToolTip(char16_t marker)
{
    switch (marker) {
    case SupplyGrid::kDeliveredUnpaid:
        return u"Материалы/услуги по этой задаче получены в полном объёме, а счёт оплачен не полностью"_s;
    case SupplyGrid::kBalanceTopUp:
        return u"Пополнение баланса поставщика: этой задачей деньги кладутся в общий котёл, товар по ней не едет"_s;
    case SupplyGrid::kBalanceSpend:
        return u"Работа в счёт баланса поставщика: деньги за неё ушли раньше, пополнением — отдельной оплаты "
               u"у "
               u"задачи нет"_s;
    default:
        return {};
    }
}

SupplyGridDelegate::SupplyGridDelegate(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

// Selection is tested first, so a selected row shows the selection tint even when its sums differ.
QColor SupplyGridDelegate::rowColor(const QModelIndex &index, bool selected)
{
    if (selected) {
        QColor red = Theme::kAccent;
        red.setAlphaF(0.18);
        return red;
    }
    if (index.data(SupplyGridModel::SumsDifferRole).toBool()) {
        QColor amber = Theme::kYellow;
        amber.setAlphaF(0.20);
        return amber;
    }
    return Theme::kBackground;
}

QSize SupplyGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString key = index.data(SupplyGridModel::KeyRole).toString();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (key == u"num") {
        // The markers have to be counted in the SortRole value because the display text no longer
        // has them. Two markers and a text 45.2 wide give 12 + 40 + 46 = 98, which leaves paint
        // exactly 46 for the text.
        const auto markers = markersOf(index.data(SupplyGridModel::SortRole).toString()).size();
        size.setWidth(2 * kPad + int(markers) * (kBadge + kGap) +
                      int(std::ceil(QFontMetricsF(option.font).horizontalAdvance(text))));
    } else if (key == u"prioritet") {
        size.setWidth(2 * kPad + pillWidth(text));
    }
    return size;
}

void SupplyGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QItemSelectionModel *selection = m_view->selectionModel();
    const bool anySelected = selection && selection->hasSelection();
    // The current row is tinted only while something is selected; after the selection is cleared
    // the view still has a current index, which must not look selected. A view without a model has
    // no selection model, hence the null test above.
    const bool selected = anySelected && (selection->isRowSelected(index.row(), index.parent()) ||
                                          m_view->currentIndex().row() == index.row());
    const QRect cell = option.rect;
    painter->fillRect(cell, rowColor(index, selected));
    if (option.state & QStyle::State_HasFocus && m_view->currentIndex() == index) {
        painter->save();
        painter->setPen(QPen(Theme::kAccent, 1));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // shrunk to stay inside the cell.
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    const QString key = index.data(SupplyGridModel::KeyRole).toString();
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setFont(option.font);
    if (key == u"num") {
        const QString num = index.data(SupplyGridModel::SortRole).toString();
        const QList<char16_t> markers = markersOf(num);
        for (int i = 0; i < markers.size(); ++i)
            paintMarker(*painter, badgeRect(cell, i), markers[i]);
        // Text starts after the last badge; without markers this is just the padding.
        const int left = kPad + int(markers.size()) * (kBadge + kGap);
        const QRect textRect = cell.adjusted(left, 0, -kPad, 0);
        painter->setPen(Theme::kText);
        drawCellText(*painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else if (key == u"prioritet") {
        if (text == u"—" && index.data(SupplyGridModel::SortRole).toString().isEmpty()) {
            painter->setPen(Theme::kTextSecondary);
            drawCellText(*painter, cell.adjusted(kPad, 0, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            paintPill(*painter, cell, text);
        }
    } else if (key == u"currency") {
        paintCurrency(*painter, cell, text, index.data(SupplyGridModel::SortRole).toString().trimmed());
    } else {
        // The prefix covers both sum columns. For other columns the currency is not even asked
        // for.
        const bool foreign = key.startsWith(u"summa") &&
                             Currency::isForeign(index.data(SupplyGridModel::CurrencyRole).toString());
        QFont font = option.font;
        if (foreign)
            font.setBold(true);
        painter->setFont(font);
        painter->setPen(foreign ? Theme::kYellow : Theme::kText);
        const QRect textRect = cell.adjusted(kPad, 0, -kPad, 0);
        const int align = index.data(Qt::TextAlignmentRole).toInt();
        drawCellText(*painter, textRect, align, text);
    }
    painter->restore();
}

// The point and the cell rectangle are both in viewport coordinates and can be compared directly.
// Returning true ends the handling, so the base class runs only when no marker text was found.
bool SupplyGridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.data(SupplyGridModel::KeyRole).toString() == u"num") {
        const QString tip = markerToolTip(
            markerAt(index.data(SupplyGridModel::SortRole).toString(), option.rect, event->pos()));
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), plainToolTip(tip), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

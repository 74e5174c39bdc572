/*
 * Paints the parts of controls (panels, frames, an arrow, check and radio marks) in the theme's
 * colours, choosing them from a style option's state flags. The small helpers at the top settle
 * what counts as enabled and hovered, so the controls agree on it. Rounded boxes go through one
 * helper, which insets the outline to whole pixels. Whatever changes the painter saves and
 * restores it, so a caller finds its pen, brush and hints as they were.
 */
#include "core/ui/control_look.h"

#include "core/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace ControlLook {
namespace {

constexpr qreal kButtonRadius = 6;
constexpr qreal kFieldRadius = 6;
constexpr qreal kCheckRadius = 3;

bool enabled(const QStyleOption &option)
{
    return option.state & QStyle::State_Enabled;
}

// The pointer counts only over an enabled control, so a disabled one never lights up.
bool hovered(const QStyleOption &option)
{
    return enabled(option) && (option.state & QStyle::State_MouseOver);
}

// The border of a control under the pointer: a step from the plain border towards the grey text.
QColor hoverBorder()
{
    return Theme::mix(Theme::kBorder, Theme::kTextSecondary, 0.35);
}

// A rounded outline on whole pixels: half a pixel inside the rect, 1 px wide.
void paintRounded(QPainter *painter, const QRectF &rect, qreal radius, const QBrush &fill,
                  const QColor &border)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(border.alpha() > 0 ? QPen(border, 1) : QPen(Qt::NoPen));
    painter->setBrush(fill);
    // A pen is centred on its path: a rect 20 wide from 0 gets its sides at 0.5 and 19.5, and the
    // strokes fill pixels 0 and 19 exactly.
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->restore();
}

// The indicator's square, centred in the option's rect.
QRectF indicatorBox(const QStyleOption &option)
{
    // The shorter side keeps the mark square: a rect of 20 by 16 gives a box of 16 by 16. The sum
    // stays in whole pixels, here starting at x = 2, as the half-pixel inset of the outline needs.
    const int side = qMin(option.rect.width(), option.rect.height());
    QRect box(0, 0, side, side);
    box.moveCenter(option.rect.center());
    return box;
}

} // namespace

QColor indicatorOutline(bool enabled)
{
    return enabled ? Theme::kTextSecondary : Theme::mix(Theme::kBorder, Theme::kTextSecondary, 0.4);
}

void paintButtonPanel(QPainter *painter, const QStyleOption &option, bool accent)
{
    const bool down = option.state & (QStyle::State_Sunken | QStyle::State_On);
    QColor fill = Theme::kSurface;
    // Down is asked before hover, since a button being pressed usually has the pointer over it
    // too.
    if (enabled(option) && down)
        fill = Theme::mix(Theme::kSurfaceHover, Theme::kBorder, 0.5);
    else if (hovered(option))
        fill = Theme::kSurfaceHover;
    QColor border = hovered(option) ? hoverBorder() : Theme::kBorder;
    // Set last, so the accent outranks the hover border. Focus shows only when the keyboard
    // brought it; a click leaves the border plain.
    if ((enabled(option) && accent) ||
        ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)))
        border = Theme::kAccent;
    paintRounded(painter, option.rect, kButtonRadius, fill, border);
}

void paintFieldFrame(QPainter *painter, const QStyleOption &option, bool accent, bool fill)
{
    QColor border = hovered(option) ? hoverBorder() : Theme::kBorder;
    // Unlike a button, a field shows its focus however it came.
    if (enabled(option) && (accent || (option.state & (QStyle::State_HasFocus | QStyle::State_On))))
        border = Theme::kAccent;
    // Without a fill, what is already painted under the frame stays visible.
    paintRounded(painter, option.rect, kFieldRadius, fill ? option.palette.base() : QBrush(Qt::NoBrush),
                 border);
}

void paintMenuFrame(QPainter *painter, const QRect &rect)
{
    painter->save();
    painter->setPen(hoverBorder());
    painter->setBrush(Qt::NoBrush);
    // Without antialiasing, a 1 px pen makes drawRect cover one pixel more than the rect each way:
    // 100 wide is passed as 99, so the right edge lands on pixel 99.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void paintComboArrow(QPainter *painter, const QRect &rect, const QStyleOption &option)
{
    // QRectF gives the exact middle: 8 for a rect 16 wide from 0, where QRect::center rounds down
    // to 7.
    const QPointF centre = QRectF(rect).center();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(enabled(option) ? Theme::kTextSecondary : Theme::kBorder, 1.6, Qt::SolidLine,
                         Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(
        QPolygonF{centre + QPointF(-4, -2), centre + QPointF(0, 2), centre + QPointF(4, -2)});
    painter->restore();
}

void paintCheckBox(QPainter *painter, const QStyleOption &option)
{
    const QRectF box = indicatorBox(option);
    const bool on = option.state & QStyle::State_On;
    const bool partly = option.state & QStyle::State_NoChange;
    if (!on && !partly) {
        const QColor outline = hovered(option) ? Theme::kText : indicatorOutline(enabled(option));
        paintRounded(painter, box, kCheckRadius, option.palette.base(), outline);
        return;
    }
    const QColor ground =
        enabled(option) ? Theme::kAccent : Theme::mix(Theme::kSurface, Theme::kAccent, 0.45);
    paintRounded(painter, box, kCheckRadius, ground, ground);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the box but never thins below 1.5: a 16 px box gets 2, a 10 px one 1.5
    // instead of 1.25.
    painter->setPen(QPen(Qt::white, qMax(1.5, box.width() / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Points are fractions of the box, so the mark scales with it.
    const auto at = [&box](qreal x, qreal y) {
        return QPointF(box.left() + box.width() * x, box.top() + box.height() * y);
    };
    // The dash wins where both the partial and the checked flags are set.
    if (partly)
        painter->drawLine(at(0.27, 0.5), at(0.73, 0.5));
    else
        painter->drawPolyline(QPolygonF{at(0.24, 0.52), at(0.42, 0.7), at(0.77, 0.32)});
    painter->restore();
}

void paintRadioButton(QPainter *painter, const QStyleOption &option)
{
    const QRectF box = indicatorBox(option).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool on = option.state & QStyle::State_On;
    QColor outline = hovered(option) ? Theme::kText : indicatorOutline(enabled(option));
    const QColor accent =
        enabled(option) ? Theme::kAccent : Theme::mix(Theme::kSurface, Theme::kAccent, 0.45);
    // Once chosen, the accent replaces the hover outline too.
    if (on)
        outline = accent;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(outline, 1));
    painter->setBrush(option.palette.base());
    painter->drawEllipse(box);
    if (on) {
        // A 16 px indicator is 15 wide after the half-pixel inset, so the dot is inset by 4.05 and
        // comes out 6.9 wide.
        const qreal inset = box.width() * 0.27;
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent);
        painter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

} // namespace ControlLook

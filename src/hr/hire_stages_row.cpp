/*
 * Paints the stages of a request as equal slots across the widget, each with a dot and a label,
 * and lines between neighbouring dots. The stages are fixed at construction, so the accessible
 * name is set once there, and paintEvent works out the geometry afresh from the current width. The
 * lines go first, then each dot in one of three looks: present, passed or still ahead.
 */
#include "hr/hire_stages_row.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDot = 26;
constexpr int kLabelGap = 8;
constexpr int kLabelHeight = 36;

} // namespace

HireStagesRow::HireStagesRow(HireStages stages, QWidget *parent)
    : QWidget(parent), m_stages(std::move(stages))
{
    setObjectName(u"stages"_s);
    setMinimumHeight(sizeHint().height());
    // Line breaks in the labels serve the painted text only; the accessible name becomes a single
    // line.
    setAccessibleName(m_stages.labels.join(u" · "_s).replace(u'\n', u' '));
}

QSize HireStagesRow::sizeHint() const
{
    // The height is 26 + 8 + 36 + 8 = 78: the last 8 is split into 4 above the dots, the top used
    // in paintEvent, and 4 below the labels.
    return {360, kDot + kLabelGap + kLabelHeight + 8};
}

void HireStagesRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int count = int(m_stages.labels.size());
    // Leaves before the slot width is divided by the count.
    if (count == 0)
        return;
    const qreal slot = qreal(width()) / count;
    const qreal top = 4;
    // At a width of 360 with four stages a slot is 90 wide, so the centres lie at x = 45, 135, 225
    // and 315, with y = 17.
    const auto centreOf = [&](int i) { return QPointF(slot * (i + 0.5), top + kDot / 2.0); };

    p.setPen(QPen(Theme::kBorder, 1.5));
    // Each line stops 4 short of the dots' edges: between centres 45 and 135 it runs from 62 to
    // 118. The last dot starts no line.
    for (int i = 0; i + 1 < count; ++i)
        p.drawLine(centreOf(i) + QPointF(kDot / 2.0 + 4, 0), centreOf(i + 1) - QPointF(kDot / 2.0 + 4, 0));

    for (int i = 0; i < count; ++i) {
        const QPointF c = centreOf(i);
        const QRectF dot(c.x() - kDot / 2.0, c.y() - kDot / 2.0, kDot, kDot);
        // present is an index and passed a count from the left: passed = 2 ticks the dots 0 and 1.
        // The present look is tested first and wins if both apply.
        const bool present = i == m_stages.present;
        const bool passed = i < m_stages.passed;
        if (present) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::kAccent);
            p.drawEllipse(dot);
            p.setPen(Qt::white);
            p.setFont(Theme::bodyFont(12, QFont::Bold));
            drawCellText(p, dot, Qt::AlignCenter, QString::number(i + 1));
        } else if (passed) {
            p.setPen(QPen(Theme::kTextSecondary, 1.5));
            p.setBrush(Qt::NoBrush);
            // A pen draws half its width outside the shape, so the inset of 1 keeps the 1.5 wide
            // outline within the 26 box.
            p.drawEllipse(dot.adjusted(1, 1, -1, -1));
            QPainterPath tick;
            tick.moveTo(c + QPointF(-5, 0));
            tick.lineTo(c + QPointF(-1.5, 4));
            tick.lineTo(c + QPointF(5.5, -4));
            p.setPen(QPen(Theme::kTextSecondary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        } else {
            p.setPen(QPen(Theme::kBorder, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(dot.adjusted(1, 1, -1, -1));
            p.setFont(Theme::bodyFont(12, QFont::Bold));
            drawCellText(p, dot, Qt::AlignCenter, QString::number(i + 1));
        }
        const QRectF label(slot * i, top + kDot + kLabelGap, slot, kLabelHeight);
        p.setPen(present ? Theme::kText : Theme::kTextSecondary);
        p.setFont(Theme::bodyFont(12, present ? QFont::Bold : QFont::Normal));
        drawCellText(p, label, Qt::AlignHCenter | Qt::AlignTop, m_stages.labels.at(i));
    }
}

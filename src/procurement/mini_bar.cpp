/*
 * Draws a percentage as a caption line over a 4 px bar. The constructor bounds the percentage
 * once, and the figure, its colour and the bar's length all come from that stored value, so they
 * agree. It has no setter: another figure needs another widget.
 */
#include "procurement/mini_bar.h"

#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "tasks/task_status_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QLabel *caption(const QString &text, const QColor &color, QFont::Weight weight)
{
    auto *label = new QLabel(text);
    // Markup characters in the text are shown as typed, not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::bodyFont(11, weight));
    setTextColor(label, color);
    return label;
}

} // namespace

// A percentage out of range is drawn at the nearer end: 130 as 100, -5 as 0.
MiniBar::MiniBar(const QString &label, int percent, const QString &detail, QWidget *parent)
    : QWidget(parent), m_percent(std::clamp(percent, 0, 100)), m_detail(detail)
{
    setObjectName(u"miniBar"_s);
    setAccessibleName(label);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(caption(label, Theme::kTextSecondary, QFont::Normal));
    // At 0 barColor() gives the border colour, so the figure takes the caption's grey instead.
    auto *value =
        caption(u"%1%"_s.arg(m_percent), m_percent == 0 ? Theme::kTextSecondary : barColor(), QFont::Bold);
    value->setObjectName(u"percent"_s);
    line->addWidget(value);
    if (!detail.isEmpty()) {
        auto *more = new ElidedLabel(detail);
        more->setFont(Theme::bodyFont(11));
        setTextColor(more, Theme::kTextSecondary);
        more->setObjectName(u"detail"_s);
        line->addWidget(more, 1);
    } else {
        line->addStretch(1);
    }
    column->addLayout(line);
    // Divided by 100.0 because whole-number division would turn 45 into 0 instead of 0.45.
    auto *bar = new TaskScaleBar(m_percent / 100.0, barColor());
    bar->setFixedHeight(4);
    column->addWidget(bar);
}

QColor MiniBar::barColor() const
{
    if (m_percent >= 100)
        return Theme::kGreen;
    if (m_percent >= 1)
        return Theme::kYellow;
    return Theme::kBorder;
}

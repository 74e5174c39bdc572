/*
 * Paints a framed card and runs a callback for a clicked area, reached by a mouse release or
 * through tapKeys().
 */
#include "finance/cash_card.h"

#include "core/ui/keys/tap_keys.h"
#include "core/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

CashCard::CashCard(QWidget *parent, const QColor &border)
    : QWidget(parent), m_border(border.isValid() ? border : Theme::kBorder)
{}

void CashCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::paintCard(p, rect(), 12, m_border);
}

CashClickArea::CashClickArea(std::function<void()> onClick, QWidget *parent)
    : QWidget(parent), m_onClick(std::move(onClick))
{
    setCursor(Qt::PointingHandCursor);
    tapKeys(this, [this] { m_onClick(); });
}

void CashClickArea::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the area before the button comes up does not count, so a click can be
    // abandoned.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onClick();
}

#include "core/ui/card_dialog.h"

#include <QPainter>

CardDialog::CardDialog(QWidget *parent, CardFrame frame)
    : QDialog(parent, frame.titled ? Qt::Dialog : Qt::Dialog | Qt::FramelessWindowHint),
      m_frame(std::move(frame))
{
    if (!m_frame.titled) {
        setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    QPalette surface = palette();
    surface.setColor(QPalette::Window, Theme::kSurface);
    setPalette(surface);
}

void CardDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Theme::paintCard(p, rect(), m_frame.radius, m_frame.border);
}

#include "core/ui/card_dialog.h"

#include <QPainter>

CardDialog::CardDialog(QWidget *parent, CardFrame frame)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_frame(std::move(frame))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void CardDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Theme::paintCard(p, rect(), m_frame.radius, m_frame.border);
}

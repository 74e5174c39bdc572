#include "core/ui/elided_label.h"

#include "core/ui/cell_text.h"
#include "core/ui/left_out.h"
#include "core/ui/plain_text.h"

#include <QFontMetricsF>

#include <cmath>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(isolated(lineShown(text)));
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_full)
        return;
    m_full = text;
    elide();
    // The width it asks for follows the text: the layout gives a new text the room it needs, not the old's.
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // The text's advance rounded up: rounded to the nearest pixel, a text whose advance ends in less than
    // half a pixel was given that much too little and cut, while a longer one that rounded up showed whole.
    const int whole = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(lineShown(m_full))));
    return {whole + margins.left() + margins.right() + 2 * margin(), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(u'…') * 3, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    // Told as it is drawn, as a painter tells what the rule left out.
    if (m_lost)
        LeftOut::tell(m_full, width());
    QLabel::paintEvent(event);
}

void ElidedLabel::elide()
{
    const CellCut cut =
        width() > 0 ? cutCell(QFontMetricsF(font()), m_full, contentsRect().width()) : CellCut{m_full, false};
    m_lost = cut.lost;
    setText(isolated(cut.shown));
}

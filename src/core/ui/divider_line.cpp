/*
 * Paints a thin line in one colour, with optional empty space along both sides. The two functions
 * differ only in the orientation they pass to a shared widget class, which fixes its own thickness
 * and leaves its length to the layout.
 */
#include "core/ui/divider_line.h"

#include <QPainter>
#include <QWidget>

namespace {

class DividerLine : public QWidget
{
public:
    DividerLine(const QColor &color, Qt::Orientation orientation, int air, QWidget *parent)
        : QWidget(parent), m_color(color),
          m_air(orientation == Qt::Horizontal ? QMargins(0, air, 0, air) : QMargins(air, 0, air, 0))
    {
        // With air 4 the height is 9, and paintEvent takes 4 off the top and bottom, leaving one
        // pixel.
        if (orientation == Qt::Horizontal)
            setFixedHeight(1 + 2 * air);
        else
            setFixedWidth(1 + 2 * air);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect().marginsRemoved(m_air), m_color);
    }

private:
    QColor m_color;
    QMargins m_air;
};

} // namespace

QWidget *dividerLine(const QColor &color, QWidget *parent, int air)
{
    return new DividerLine(color, Qt::Horizontal, air, parent);
}

QWidget *verticalDividerLine(const QColor &color, QWidget *parent, int air)
{
    return new DividerLine(color, Qt::Vertical, air, parent);
}

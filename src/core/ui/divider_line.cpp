#include "core/ui/divider_line.h"

#include <QPainter>
#include <QWidget>

namespace {

class DividerLine : public QWidget
{
public:
    DividerLine(const QColor &color, Qt::Orientation orientation, QWidget *parent)
        : QWidget(parent), m_color(color)
    {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color);
    }

private:
    QColor m_color;
};

} // namespace

QWidget *dividerLine(const QColor &color, QWidget *parent)
{
    return new DividerLine(color, Qt::Horizontal, parent);
}

QWidget *verticalDividerLine(const QColor &color, QWidget *parent)
{
    return new DividerLine(color, Qt::Vertical, parent);
}

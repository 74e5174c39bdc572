/*
 * Makes plain-text labels and colours widget text through the palette; the centred label is a
 * styled one with no text yet, its alignment set afterwards.
 */
#include "core/ui/label_style.h"

#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QLabel>

void setTextColor(QWidget *widget, const QColor &color)
{
    // Starts from the widget's own palette so its other roles survive; labels, inputs and buttons
    // take their text colour from different roles, hence three.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QLabel *styledLabel(const QString &text, const QColor &color, int px, bool bold, QWidget *parent,
                    const QString &name)
{
    QLabel *label = plainLabel(text, parent);
    label->setFont(Theme::bodyFont(px, bold ? QFont::Bold : QFont::Normal));
    label->setObjectName(name);
    setTextColor(label, color);
    return label;
}

QLabel *centredLabel(const QColor &color, int px, QWidget *parent)
{
    QLabel *label = styledLabel({}, color, px, false, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

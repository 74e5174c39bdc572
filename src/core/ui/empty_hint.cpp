/*
 * Makes the hint from a plain label, then sets its alignment and text colour.
 */
#include "core/ui/empty_hint.h"

#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QLabel>

QLabel *emptyHint(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

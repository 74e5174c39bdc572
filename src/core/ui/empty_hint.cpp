#include "core/ui/empty_hint.h"

#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QLabel>

using namespace Qt::StringLiterals;

QLabel *emptyHint(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(u"color:%1;background:transparent;"_s.arg(Theme::css(Theme::kTextSecondary)));
    return label;
}

/*
 * Builds a bold warning label whose text and border share one theme colour: the single argument
 * fills both %1 places of the style.
 */
#include "procurement/mixed_currency_badge.h"

#include "core/ui/theme.h"

#include <QLabel>

using namespace Qt::StringLiterals;

QWidget *mixedCurrencyBadge(QWidget *parent)
{
    auto *badge = new QLabel(u"⚠ РАЗНЫЕ ВАЛЮТЫ"_s, parent);
    badge->setObjectName(u"mixedBadge"_s);
    badge->setStyleSheet(
        u"color:%1;border:1px solid %1;border-radius:4px;padding:2px 6px;font-weight:bold;font-size:11px;"_s
            .arg(Theme::css(Theme::kYellow)));
    return badge;
}

/*
 * Builds a fixed page with a title bar on top and an icon, a headline and two lines of text
 * centred beneath it.
 */
#include "production/prod_soon_screen.h"

#include "core/ui/label_style.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "production/prod_icons.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ProdSoonScreen::ProdSoonScreen(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ScreenTitleBar(title, this));
    // Pairs with the equal stretch at the end: the two share the spare height, which keeps the
    // note in the middle of the space below the title bar.
    column->addStretch(1);
    auto *icon = new QLabel(this);
    icon->setPixmap(prodIcon(ProdIcon::Construction, Theme::kAccent, 56));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *headline = new QLabel(u"Участок в работе"_s, this);
    headline->setObjectName(u"headline"_s);
    headline->setFont(Theme::captionFont(24));
    setTextColor(headline, Theme::kText);
    column->addWidget(headline, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    // Each sentence is a label of its own, so each is centred separately.
    for (const QString &line :
         {u"Сначала запускаем резку и сборку."_s, u"Этот участок подключим следующим шагом."_s})
        column->addWidget(styledLabel(line, Theme::kTextSecondary, 14, false, this), 0, Qt::AlignHCenter);
    column->addStretch(1);
}

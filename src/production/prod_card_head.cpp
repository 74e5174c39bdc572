/*
 * Builds the tappable heading of a project card, paints the card's outline and turns a project
 * into short detail texts. The heading and the painter each take their own open flag and share no
 * state, so a caller has to pass both the same value for chevron and border to agree.
 */
#include "production/prod_card_head.h"

#include "core/records/prod_item.h"
#include "core/ui/theme.h"
#include "production/prod_outline.h"
#include "production/prod_stages.h"
#include "production/prod_widgets.h"
#include "shared/click_frame.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

ProdCardHead prodCardHead(std::function<void()> onToggle, bool expanded, Qt::Alignment chevronAlignment,
                          QWidget *parent)
{
    ProdCardHead head;
    head.frame = new ClickFrame(std::move(onToggle), parent);
    head.frame->setObjectName(u"cardHead"_s);
    head.row = new QHBoxLayout(head.frame);
    head.row->setContentsMargins(14, 12, 14, 12);
    head.row->setSpacing(12);
    // The chevron is chosen once, while the row is built; nothing here swaps it after a tap.
    head.row->addWidget(prodIconLabel(expanded ? ProdIcon::ChevronDown : ProdIcon::ChevronRight,
                                      Theme::kAccent, 18, head.frame),
                        0, chevronAlignment);
    return head;
}

void paintProdCard(QWidget *card, bool expanded)
{
    // A painter can open on a widget only during that widget's paint event.
    QPainter painter(card);
    paintProdOutline(painter, card->rect(),
                     {expanded ? Theme::kAccent : Theme::kBorder, Theme::kSurface, 12, 1});
}

QStringList prodProjectDetails(const ProdProject &project)
{
    // The date first: a line too long for its card is cut at its end, where a name may go but not a date.
    QStringList details;
    // A date of 0 or below counts as not set, so the list can come back empty.
    if (project.shipDate > 0)
        details << u"отгрузка "_s + prodDmyMs(project.shipDate);
    if (!project.customer.isEmpty())
        details << project.customer;
    if (!project.city.isEmpty())
        details << project.city;
    return details;
}

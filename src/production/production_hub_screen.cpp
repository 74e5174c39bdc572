#include "production/production_hub_screen.h"

#include "core/ui/navigator.h"
#include "production/prod_area_screen.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

ProductionHubScreen::ProductionHubScreen(const QString &email, bool /*canManageProd*/, bool /*canProdReport*/,
                                         bool /*canProdCut*/, bool /*canProdMech*/, bool /*canProdWeld*/,
                                         bool /*canProdAsm*/, bool /*canProdAsup*/, bool canProdEdit,
                                         bool superAdmin, QWidget *parent)
    : PlaceholderScreen(u"Производство"_s, parent)
{
    const bool canEdit = canProdEdit || superAdmin;
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    const auto add = [&](const QString &caption, const QString &name,
                         ProdAreaScreen *(*make)(const QString &, bool)) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, email, canEdit, make] {
            if (Navigator *navigator = Navigator::of(this))
                navigator->push(make(email, canEdit));
        });
        row->addWidget(button);
    };
    add(u"Задания на резку"_s, u"openCut"_s, &ProdAreaScreen::cutting);
    add(u"Участок мехобработки"_s, u"openMech"_s, &ProdAreaScreen::machining);
    add(u"Сварочный участок"_s, u"openWeld"_s, &ProdAreaScreen::welding);
    row->addStretch(1);
    static_cast<QBoxLayout *>(layout())->insertLayout(1, row);
}

#pragma once

#include "core/ui/hub_page.h"

// The production hub. Until the hub itself is built it holds the cutting calculation and a way into each of
// the three work areas.
class ProductionHubScreen : public HubPage
{
    Q_OBJECT

public:
    ProductionHubScreen(const QString &email, bool canManageProd, bool canProdReport, bool canProdCut,
                        bool canProdMech, bool canProdWeld, bool canProdAsm, bool canProdAsup,
                        bool canProdEdit, bool superAdmin, QWidget *parent = nullptr);
};

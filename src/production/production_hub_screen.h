#pragma once

#include "core/ui/placeholder_screen.h"

// The production hub (a placeholder with a way into the three work areas until the hub is built).
class ProductionHubScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    ProductionHubScreen(const QString &email, bool canManageProd, bool canProdReport, bool canProdCut,
                        bool canProdMech, bool canProdWeld, bool canProdAsm, bool canProdAsup,
                        bool canProdEdit, bool superAdmin, QWidget *parent = nullptr);
};

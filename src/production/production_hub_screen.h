#pragma once

#include "core/ui/hub_page.h"

// The production hub. Until the production floor is built it holds the cutting hub's one page, "Расчёты".
class ProductionHubScreen : public HubPage
{
    Q_OBJECT

public:
    ProductionHubScreen(const QString & /*email*/, bool /*canManageProd*/, bool /*canProdReport*/,
                        bool /*canProdCut*/, bool /*canProdMech*/, bool /*canProdWeld*/, bool /*canProdAsm*/,
                        bool /*canProdAsup*/, bool /*canProdEdit*/, bool /*superAdmin*/,
                        QWidget *parent = nullptr);
};

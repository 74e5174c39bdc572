#pragma once

#include "core/ui/placeholder_screen.h"

// The production hub (placeholder until the production floor is built).
class ProductionHubScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    ProductionHubScreen(const QString & /*email*/, bool /*canManageProd*/, bool /*canProdReport*/,
                        bool /*canProdCut*/, bool /*canProdMech*/, bool /*canProdWeld*/, bool /*canProdAsm*/,
                        bool /*canProdAsup*/, bool /*canProdEdit*/, bool /*superAdmin*/,
                        QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Производство"), parent)
    {}
};

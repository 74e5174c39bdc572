#pragma once

#include "core/ui/placeholder_screen.h"

// Supplier prepayment balances (placeholder until the screen is built).
class SupplierPotsScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    SupplierPotsScreen(const QString &email, bool superAdmin, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Балансы поставщиков"), parent), email(email),
          superAdmin(superAdmin)
    {}

    const QString email;
    const bool superAdmin;
};

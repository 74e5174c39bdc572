#pragma once

#include "core/ui/placeholder_screen.h"

// The purchase price list; without the edit flag it is only shown (placeholder until the screen is built).
class PricesScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    PricesScreen(const QString &email, bool canEdit, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Закупочные цены"), parent), email(email), canEdit(canEdit)
    {}

    const QString email;
    const bool canEdit;
};

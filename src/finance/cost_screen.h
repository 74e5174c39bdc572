#pragma once

#include "core/ui/placeholder_screen.h"

// Project cost, plan against fact (placeholder until the screen is built).
class CostScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    CostScreen(const QString &email, bool mayEdit, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Себестоимость"), parent), email(email), mayEdit(mayEdit)
    {}

    const QString email;
    const bool mayEdit;
};

#pragma once

#include "core/ui/placeholder_screen.h"

// The read-only accounting list of all tasks (placeholder until the screen is built).
class AccountingScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit AccountingScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Бухгалтерия"), parent), email(email)
    {}

    const QString email;
};

#pragma once

#include "core/ui/placeholder_screen.h"

// The cash desk (placeholder until the screen is built).
class CashScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit CashScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Касса"), parent), email(email)
    {}

    const QString email;
};

#pragma once

#include "core/ui/placeholder_screen.h"

// Task reports by project or node (placeholder until the screen is built).
class ReportsScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit ReportsScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Отчёты"), parent), email(email)
    {}

    const QString email;
};

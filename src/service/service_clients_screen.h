#pragma once

#include "core/ui/placeholder_screen.h"

// The service clients register (placeholder until the screen is built).
class ServiceClientsScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit ServiceClientsScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Клиенты"), parent), email(email)
    {}

    const QString email;
};

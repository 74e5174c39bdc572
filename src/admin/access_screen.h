#pragma once

#include "core/ui/placeholder_screen.h"

// The users' access rights (placeholder until the screen is built).
class AccessScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    AccessScreen(const QString &email, bool isSuper, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Настройка доступов"), parent), email(email), isSuper(isSuper)
    {}

    const QString email;
    const bool isSuper;
};

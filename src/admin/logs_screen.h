#pragma once

#include "core/ui/placeholder_screen.h"

// The server's journal of user actions (placeholder until the screen is built).
class LogsScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit LogsScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Логи"), parent), email(email)
    {}

    const QString email;
};

#pragma once

#include "core/ui/placeholder_screen.h"

// Registration of a new user by a super administrator (placeholder until the screen is built).
class UserRegisterScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit UserRegisterScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Регистрация пользователя"), parent), email(email)
    {}

    const QString email;
};

#pragma once

#include "core/ui/placeholder_screen.h"

// The own account: name, picture, password (placeholder until administration is built).
class AccountScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit AccountScreen(const QString & /*email*/, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Мой аккаунт"), parent)
    {}
};

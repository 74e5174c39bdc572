#pragma once

#include "core/ui/placeholder_screen.h"

// The service memos (placeholder until the screen is built).
class HrMemoScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit HrMemoScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Служебные записки"), parent), email(email)
    {}

    const QString email;
};

#pragma once

#include "core/ui/placeholder_screen.h"

// The levels of the positions; without the edit flag they are only shown (placeholder until the screen is
// built).
class HrPositionLevelsScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    HrPositionLevelsScreen(const QString &email, bool canEdit, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Уровни должностей"), parent), email(email), canEdit(canEdit)
    {}

    const QString email;
    const bool canEdit;
};

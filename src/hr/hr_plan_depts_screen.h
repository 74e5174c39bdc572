#pragma once

#include "core/ui/placeholder_screen.h"

// The departments whose time sheet needs a shift plan; without the edit flag they are only shown (placeholder
// until the screen is built).
class HrPlanDeptsScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    HrPlanDeptsScreen(const QString &email, bool canEdit, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Участки со сменным планированием"), parent), email(email),
          canEdit(canEdit)
    {}

    const QString email;
    const bool canEdit;
};

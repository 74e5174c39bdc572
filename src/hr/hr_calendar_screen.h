#pragma once

#include "core/ui/placeholder_screen.h"

// The production calendar; without the edit flag it is only shown (placeholder until the screen is built).
class HrCalendarScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    HrCalendarScreen(const QString &email, bool canEdit, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Производственный календарь"), parent), email(email),
          canEdit(canEdit)
    {}

    const QString email;
    const bool canEdit;
};

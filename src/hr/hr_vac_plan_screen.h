#pragma once

#include "core/ui/placeholder_screen.h"

// The yearly vacation plan (placeholder until the screen is built).
class HrVacPlanScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit HrVacPlanScreen(const QString &actor, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("План отпусков"), parent), actor(actor)
    {}

    const QString actor;
};

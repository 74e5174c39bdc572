#pragma once

#include "core/ui/placeholder_screen.h"

// The hiring, firing and official-employment requests (placeholder until the screen is built).
class HrHireListScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit HrHireListScreen(const QString &actor, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Приём/увольнение сотрудников"), parent), actor(actor)
    {}

    const QString actor;
};

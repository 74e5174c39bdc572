#pragma once

#include "core/ui/placeholder_screen.h"

// The settings hub (placeholder until administration is built).
class SettingsScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    SettingsScreen(const QString & /*email*/, bool /*superAdmin*/, bool /*canManageAccess*/,
                   bool /*canManageDicts*/, bool /*canManageStorage*/, bool /*canViewLogs*/,
                   bool /*canManagePrices*/, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Настройки"), parent)
    {}
};

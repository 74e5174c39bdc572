#pragma once

#include "core/ui/placeholder_screen.h"

// The HR hub "Кадры" (placeholder until the HR section is built).
class HrHubScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    HrHubScreen(const QString & /*email*/, bool /*canViewHrPay*/, bool /*superAdmin*/,
                QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Кадры"), parent)
    {}
};

#pragma once

#include "core/ui/placeholder_screen.h"

// The logistics screen (placeholder until logistics is built).
class LogisticsScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit LogisticsScreen(const QString & /*email*/, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Логистика"), parent)
    {}
};

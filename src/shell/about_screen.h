#pragma once

#include "core/ui/placeholder_screen.h"

// The About screen with the self-updater (placeholder until the version check is built).
class AboutScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit AboutScreen(QWidget *parent = nullptr) : PlaceholderScreen(QStringLiteral("О программе"), parent)
    {}
};

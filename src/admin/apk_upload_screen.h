#pragma once

#include "core/ui/placeholder_screen.h"

// Upload of a new Android package (placeholder until the screen is built).
class ApkUploadScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit ApkUploadScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Мобильное приложение"), parent), email(email)
    {}

    const QString email;
};

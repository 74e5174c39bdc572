#pragma once

#include "core/ui/placeholder_screen.h"

// Upload of a new Windows release (placeholder until the screen is built).
class ReleaseUploadScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit ReleaseUploadScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Загрузка обновлений"), parent), email(email)
    {}

    const QString email;
};

#pragma once

#include "core/ui/placeholder_screen.h"

// The time sheets waiting for review (placeholder until the screen is built).
class HrTabReviewScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit HrTabReviewScreen(const QString &actorEmail, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Табели на проверке"), parent), actorEmail(actorEmail)
    {}

    const QString actorEmail;
};

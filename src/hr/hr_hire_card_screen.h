#pragma once

#include "core/ui/placeholder_screen.h"

// The card of one hiring, firing or official-employment request (placeholder until the screen is built).
class HrHireCardScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    HrHireCardScreen(const QString &email, qint64 requestId, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Заявка на приём/увольнение"), parent), email(email),
          requestId(requestId)
    {}

    const QString email;
    const qint64 requestId;
};

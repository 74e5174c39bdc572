#pragma once

#include "core/ui/placeholder_screen.h"

// A department's monthly time sheet (sheet id 0: the user picks department and month) (placeholder until the
// screen is built).
class HrTabScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    HrTabScreen(const QString &email, qint64 sheetId, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Табель"), parent), email(email), sheetId(sheetId)
    {}

    const QString email;
    const qint64 sheetId;
};

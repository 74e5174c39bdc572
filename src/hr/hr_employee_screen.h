#pragma once

#include "core/ui/placeholder_screen.h"

// The card of one employee (placeholder until the screen is built).
class HrEmployeeScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    HrEmployeeScreen(const QString &actorEmail, qint64 employeeId, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Сотрудник"), parent), actorEmail(actorEmail),
          employeeId(employeeId)
    {}

    const QString actorEmail;
    const qint64 employeeId;
};

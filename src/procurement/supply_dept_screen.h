#pragma once

#include "core/ui/placeholder_screen.h"

// The supply department's task board (placeholder until the screen is built).
class SupplyDeptScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    SupplyDeptScreen(const QString &email, bool mayDeleteMessages, bool mayDeleteTasks, bool canManageSupply,
                     bool optionA, bool optionB, bool superAdmin, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Отдел снабжения"), parent), email(email),
          mayDeleteMessages(mayDeleteMessages), mayDeleteTasks(mayDeleteTasks),
          canManageSupply(canManageSupply), optionA(optionA), optionB(optionB), superAdmin(superAdmin)
    {}

    const QString email;
    const bool mayDeleteMessages;
    const bool mayDeleteTasks;
    const bool canManageSupply;
    const bool optionA;
    const bool optionB;
    const bool superAdmin;
};

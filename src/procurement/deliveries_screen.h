#pragma once

#include "core/ui/placeholder_screen.h"

// Deliveries and kitting (placeholder until the screen is built).
class DeliveriesScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    DeliveriesScreen(const QString &email, bool mayDeleteMessages, bool mayDeleteTasks,
                     bool canManageDelivery, bool superAdmin, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Поставки"), parent), email(email),
          mayDeleteMessages(mayDeleteMessages), mayDeleteTasks(mayDeleteTasks),
          canManageDelivery(canManageDelivery), superAdmin(superAdmin)
    {}

    const QString email;
    const bool mayDeleteMessages;
    const bool mayDeleteTasks;
    const bool canManageDelivery;
    const bool superAdmin;
};

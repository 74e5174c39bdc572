#pragma once

#include "core/ui/placeholder_screen.h"

// The messenger (placeholder until the messenger is built).
class MessengerScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    MessengerScreen(const QString &email, bool canDeleteMessages, bool canManageGroups, qint64 openChatId,
                    bool standalone, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Мессенджер"), parent), email(email),
          canDeleteMessages(canDeleteMessages), canManageGroups(canManageGroups), openChatId(openChatId),
          standalone(standalone)
    {}

    const QString email;
    const bool canDeleteMessages;
    const bool canManageGroups;
    const qint64 openChatId;
    const bool standalone;
};

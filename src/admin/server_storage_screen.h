#pragma once

#include "core/ui/placeholder_screen.h"

// The server's disk, database and file groups (placeholder until the screen is built).
class ServerStorageScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit ServerStorageScreen(const QString &email, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Память сервера"), parent), email(email)
    {}

    const QString email;
};

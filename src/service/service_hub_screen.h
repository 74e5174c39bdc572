#pragma once

#include "shared/hub_screen.h"

// "Сервисный отдел": the service department's client register.
class ServiceHubScreen : public HubScreen
{
    Q_OBJECT

public:
    explicit ServiceHubScreen(const QString &email, QWidget *parent = nullptr);
};

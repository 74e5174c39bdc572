#pragma once

#include "core/ui/hub_page.h"

// "Сервисный отдел": the service department's client register.
class ServiceHubScreen : public HubPage
{
    Q_OBJECT

public:
    explicit ServiceHubScreen(const QString &email, QWidget *parent = nullptr);
};

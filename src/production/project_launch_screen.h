#pragma once

#include "core/ui/placeholder_screen.h"

// The project launch screen (placeholder until project launch is built). It keeps what the hub hands it, so
// the way in can be checked before the screen itself exists.
class ProjectLaunchScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    ProjectLaunchScreen(const QString &actorEmail, bool canLaunch, bool canEdit, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Запуск проекта"), parent), actorEmail(actorEmail),
          canLaunch(canLaunch), canEdit(canEdit)
    {}

    const QString actorEmail;
    const bool canLaunch;
    const bool canEdit;
};

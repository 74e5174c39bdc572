#pragma once

#include "core/ui/placeholder_screen.h"

// The card of one supply task (placeholder until the screen is built).
class TaskScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    TaskScreen(qint64 taskId, const QString &actorEmail, bool canDeleteMessages, bool readOnly,
               bool allowToPlan, bool observer, bool canEditDocs, bool numberCopyable,
               QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Заявка"), parent), taskId(taskId), actorEmail(actorEmail),
          canDeleteMessages(canDeleteMessages), readOnly(readOnly), allowToPlan(allowToPlan),
          observer(observer), canEditDocs(canEditDocs), numberCopyable(numberCopyable)
    {}

    const qint64 taskId;
    const QString actorEmail;
    const bool canDeleteMessages;
    const bool readOnly;
    const bool allowToPlan;
    const bool observer;
    const bool canEditDocs;
    const bool numberCopyable;
};

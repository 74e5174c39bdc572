#pragma once

#include "core/records/desk_task.h"

#include <QWidget>

#include <functional>

// The cargo pickup of one supply task: its logistics request and the buttons to send or recall it. This
// stand-in shows nothing until the logistics operations exist; the card and the panel already place it.
class LogiTaskBlock : public QWidget
{
    Q_OBJECT

public:
    LogiTaskBlock(const DeskTask &task, const QString &actorEmail, std::function<void()> onChanged,
                  QWidget *parent = nullptr)
        : QWidget(parent), task(task), actorEmail(actorEmail), onChanged(std::move(onChanged))
    {
        hide();
    }

    const DeskTask task;
    const QString actorEmail;
    const std::function<void()> onChanged;
};

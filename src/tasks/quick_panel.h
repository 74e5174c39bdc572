#pragma once

#include "tasks/task_host.h"

#include <functional>
#include <memory>

// The task card in a narrow column beside a task list: the same rows and route buttons in one scrolling
// column followed by the discussion. It reloads silently whenever desk or supply tasks change, and tells the
// list after every change made from it.
class QuickPanel : public TaskHost
{
    Q_OBJECT

public:
    QuickPanel(qint64 taskId, const QString &actorEmail, std::function<void()> onClose,
               std::function<void()> onOpenFull, std::function<void()> onChanged, bool canDeleteMessages,
               bool allowToPlan, bool readOnly, bool canEditDocs, bool numberCopyable,
               QWidget *parent = nullptr);
    ~QuickPanel() override;

    // Shows another task in place.
    void setTaskId(qint64 taskId);

protected:
    void refresh() override;
    void changed() override;

private:
    struct State;
    std::unique_ptr<State> d;

    QWidget *contentBody();
    void refreshHead();
};

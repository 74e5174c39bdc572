#pragma once

#include "tasks/task_host.h"

#include <functional>
#include <memory>

// What the list beside it lets the panel do; every right is off unless the list grants it.
struct QuickPanelOptions
{
    bool canDeleteMessages = false; // the chat's message menu offers deletion
    bool allowToPlan = false;       // the list permits sending the task to the payment plan
    bool readOnly = false;          // no route actions and no chat input
    bool canEditDocs = false;       // the closing documents may be edited by others than author and assignee
    bool numberCopyable = false;    // a click on the number chip copies the task number

    bool operator==(const QuickPanelOptions &) const = default;
};

// The task card in a narrow column beside a task list: the same rows and route buttons in one scrolling
// column followed by the discussion. It reloads silently whenever desk or supply tasks change, and tells the
// list after every change made from it.
class QuickPanel : public TaskHost
{
    Q_OBJECT

public:
    QuickPanel(qint64 taskId, const QString &actorEmail, std::function<void()> onClose,
               std::function<void()> onOpenFull, std::function<void()> onChanged,
               QuickPanelOptions options = {}, QWidget *parent = nullptr);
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

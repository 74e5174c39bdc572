#pragma once

#include "core/records/prod_item.h"
#include "tasks/task_host.h"

#include <QList>

#include <memory>

// What the opener of a task card lets it do; every right is off unless the opener grants it.
struct TaskScreenOptions
{
    bool canDeleteMessages = false; // the chat's message menu offers deletion
    bool readOnly = false;          // no route actions and no chat input (editing stays with the edit right)
    bool allowToPlan = false;       // the opener permits sending the task to the payment plan
    bool observer = false;          // a user neither author nor assignee gets the observer note
    bool canEditDocs = false;       // the closing documents may be edited by others than author and assignee
    bool numberCopyable = false;    // a click on the number chip copies the task number
};

// The full-window card of one supply task: header, details, route actions, history and the discussion; a
// task raised from a production area also prints the registry of its parts.
class TaskScreen : public TaskHost
{
    Q_OBJECT

public:
    // The width from which the discussion gets a column of its own.
    static constexpr int kWideFrom = 900;

    TaskScreen(qint64 taskId, const QString &actorEmail, TaskScreenOptions options = {},
               QWidget *parent = nullptr);
    ~TaskScreen() override;

    const qint64 taskId;
    const QString actorEmail;
    const TaskScreenOptions options;

    const QList<ProdItem> &items() const;
    // The print of the parts registry behind the title bar's print button.
    QCoro::Task<> printItems();

    struct TestSeam; // defined by the tests alone

protected:
    void refresh() override;
    void answered() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct State;
    std::unique_ptr<State> d;

    bool isWide() const;
    QWidget *headerCard();
    QWidget *detailsCard();
    QWidget *actionsBar();
    QWidget *actionsCard();
    QWidget *historyCard();
    QWidget *chatCard(bool fill);
    QWidget *logiBlock();
    QWidget *wideBody();
    QWidget *narrowBody();
    QCoro::Task<> loadItems();
};

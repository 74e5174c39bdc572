#pragma once

#include "core/net/load_generation.h"
#include "core/records/task_detail.h"
#include "core/ui/read_state.h"
#include "tasks/task_rules.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class TaskChat;

namespace Api {
struct ActionKey;
}

// Where a task is shown: the full-window card or the side panel beside a list.
enum class TaskHostPlace { card, panel };

// What the task card and the side panel share: the loaded task, its loading and busy flags, the chat, the
// route actions and the dialogs they open. An answer older than the one on screen is dropped, and a load
// that gets nothing never removes a task already shown.
class TaskHost : public QWidget
{
    Q_OBJECT

public:
    const std::optional<TaskDetail> &detail() const { return m_detail; }
    // An action on the task, or a message or a file to its discussion, is out (from any screen).
    bool isBusy() const;
    TaskChat *chat() const { return m_chat; }
    const TaskAccess &access() const { return m_access; }

    // Fetches the task; waits for the answer, also when a newer load makes it stale. A reload that fails
    // keeps the task shown and, unless silent, says it failed. The task's notifications are marked read
    // when it first shows, never for a task whose read failed.
    QCoro::Task<> load(bool silent = false);
    QCoro::Task<> take();
    QCoro::Task<> openToPlan();
    QCoro::Task<> openEdit();
    QCoro::Task<> openDocs();

    ~TaskHost() override;

    struct TestSeam; // defined by the tests alone

protected:
    TaskHost(qint64 taskId, TaskAccess access, bool canDeleteMessages, TaskHostPlace place, QWidget *parent);

    // Shows the state anew (after a load or a change of the busy flag).
    virtual void refresh() = 0;
    // A load's answer came, whatever it held and whether it was still the latest.
    virtual void answered() {}
    // A change was made from here (the panel tells its list).
    virtual void changed() {}

    // What the body shows when no task is: "not found" when the server said so, else the failed read with
    // «Повторить».
    QWidget *emptyNote(int pixelSize);

    // The chat and the route and edit buttons as the busy state has them.
    void showBusy();
    // Whether an action on the task is out, started here or on another screen.
    bool actionUnderWay() const;
    // A route or edit button as the busy state has it: off while busy, saying so while an action is out.
    void showBusyOn(QPushButton *button) const;
    // Starts over with another task: nothing shown, the progress indicator on.
    void switchTask(qint64 taskId);

    bool takeOffered() const;
    bool canSendToPlan() const;
    bool canEditNow() const;
    bool readOnlyNow() const;
    bool canDocs() const;
    // Nothing shown yet, and the read that will show it is out.
    bool reading() const { return m_read.stage() == ReadStatus::Stage::Reading; }

    qint64 m_taskId;
    TaskAccess m_access;
    std::optional<TaskDetail> m_detail;
    TaskChat *m_chat = nullptr;

private:
    void markReadOnceShown();
    bool ofTheDiscussion(const Api::ActionKey &key) const;

    ReadStatus m_read; // of the task, which m_detail holds
    LoadGeneration m_loads;
    LoadGeneration::Ticket m_shownTicket = 0;
    qint64 m_readMarkedFor = 0; // the task whose notifications were marked read once it showed
};

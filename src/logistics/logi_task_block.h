#pragma once

#include "core/net/load_generation.h"
#include "core/records/desk_task.h"
#include "core/ui/read_state.h"
#include "logistics/logi_records.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QVBoxLayout;
class ReadFailedLine;

// The cargo pickup of one supply task in its card and quick panel: where its logistics request stands, and
// the buttons to send the cargo to pickup or recall the request, as far as the server allows.
class LogiTaskBlock : public QWidget
{
    Q_OBJECT

public:
    LogiTaskBlock(const DeskTask &task, const QString &actor, std::function<void()> onChanged,
                  QWidget *parent = nullptr);

    // A host that keeps the block hands it the task again: another task, or a new pickup state, reloads.
    void setTask(const DeskTask &task);

    const QString actor;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _send();
    QCoro::Task<> _recall(LogiRequest request);
    void rebuild();
    QWidget *statusBox(const LogiRequest &request, bool canRecall);

    DeskTask m_task;
    std::function<void()> m_onChanged;
    // Kept over a failed refresh; a first read that failed says so with «Повторить».
    ReadState<LogiTaskInfo> m_info;
    LoadGeneration m_loads;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    ReadFailedLine *m_failed = nullptr;
};

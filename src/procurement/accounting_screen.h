#pragma once

#include "core/records/desk_task.h"

#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class TaskColumn;

// "БУХГАЛТЕРИЯ": the accountants' read-only list of every supply task, with the task search, a read-only side
// panel of the selected task, its documents without editing and, for those with the right, deletion.
class AccountingScreen : public QWidget
{
    Q_OBJECT

public:
    explicit AccountingScreen(const QString &email, QWidget *parent = nullptr);
    ~AccountingScreen() override;

    const QString email;

    struct TestSeam; // defined by the tests alone
    bool isFailed() const;
    const QList<DeskTask> &tasks() const;
    qint64 selectedId() const;
    void select(qint64 taskId);
    TaskColumn *column() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Nothing shown yet, and the first read is out.
    bool reading() const;
    struct State;
    std::unique_ptr<State> d;

    QCoro::Task<> _load();
    // The loaded tasks that pass the search, in the server's order.
    QList<DeskTask> _shown() const;
    void _header();
    void refresh();
    void refreshSidePanels();
    class TaskCard *cardFor(const DeskTask &task);

    QCoro::Task<> _openFull(qint64 taskId);
    QCoro::Task<> _openDocs(DeskTask task);
    QCoro::Task<> _confirmDeleteTask(DeskTask task);
};

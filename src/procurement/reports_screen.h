#pragma once

#include "core/records/desk_task.h"
#include "procurement/task_lists_api.h"
#include "tasks/task_export.h"

#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class QLineEdit;
class QPushButton;
class TaskCardList;

// "Отчёты": the supply tasks of one project or node number with their totals, and the list of all tasks
// narrowed by the task search; either list exported or printed, a task opened read-only or deleted.
class ReportsScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSuggestDelayMs = 250;

    explicit ReportsScreen(const QString &email, QWidget *parent = nullptr);
    ~ReportsScreen() override;

    const QString email;

    const QList<ReportSuggest> &suggestions() const;
    const QList<DeskTask> &reportTasks() const;
    QString query() const;
    QLineEdit *numberBox() const;
    // "report" or "all".
    TaskCardList *list(const QString &key) const;
    // The caption and value texts of the total chips, in order.
    QList<std::pair<QString, QString>> totals() const;

    struct TestSeam; // defined by the tests alone

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct State;
    std::unique_ptr<State> d;

    void showAllTab(bool all);
    const QList<DeskTask> &allTasks() const;
    bool isRunning() const;
    bool isExporting() const;
    QString allError() const;
    QCoro::Task<> _fetchSuggest(QString q);
    QCoro::Task<> _run(QString text);
    QCoro::Task<> _loadAll(bool force = false);
    // The totals go under the rows of a workbook.
    QCoro::Task<> _export(QList<DeskTask> tasks, QString title, QList<TaskExportTotal> totals);
    QList<DeskTask> _allFiltered() const;
    QWidget *_tabs();
    void refreshTabs(bool all);
    QWidget *_searchBox();
    QWidget *projectPage();
    QWidget *allPage();
    void _onTyped(const QString &text);
    void refreshSuggestions();
    void refreshProject();
    void _totals();
    void refreshAll();
    void refreshExportButtons();
    // `totals` may be empty: a list without figures of its own.
    QPushButton *_exportBtn(std::function<QList<DeskTask>()> tasks, std::function<QString()> title,
                            std::function<QList<TaskExportTotal>()> totals = {});
    QWidget *reportEntry(const DeskTask &task);
    class TaskCard *cardFor(const DeskTask &task, bool dimmed);
    QCoro::Task<> _open(DeskTask task);
    QCoro::Task<> _deleteTask(DeskTask task);
};

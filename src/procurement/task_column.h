#pragma once

#include "core/ui/read_state.h"
#include "procurement/supply_dept_filter.h"
#include "procurement/task_card_list.h"
#include "procurement/task_list_filter.h"

#include <QFrame>
#include <QPixmap>

#include <functional>
#include <utility>

class QLabel;
class QPushButton;

// One column of task cards under a head (icon, title, the number shown, the failure marker) with optional
// status chips. The host gives the tasks, the search, its own rule and the card builder.
class TaskColumn : public QFrame
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QPixmap icon;
        bool chips = true;
        // The centred text when nothing is shown, given how many tasks the column holds before filtering.
        std::function<QString(int held)> emptyText;
        // The chips in their order with what each lets through; none given: the department's status chips.
        QList<std::pair<QString, TaskListFilter::Rule>> chipSet;
        // Reads the column's list again: «Повторить» beside the failure marker, when given.
        std::function<void()> retry;
    };

    TaskColumn(Options options, const TaskSearchState &search, TaskListFilter::Rule rule,
               TaskCardList::Factory factory, QWidget *parent = nullptr);

    void setTasks(QList<DeskTask> tasks);
    const QList<DeskTask> &tasks() const { return m_model.tasks(); }
    // Where the column's read stands: a failure the head says (and an empty column that never read says
    // why). Until a read succeeds the column counts nothing.
    void setRead(const ReadStatus &read);
    bool isFailed() const { return m_read.failed(); }
    SupplyDeptFilter filter() const;
    void setFilter(SupplyDeptFilter filter);
    // The chip that filters, by its place in the chip set.
    int chip() const { return m_chip; }
    void setChip(int chip);
    // Applies a changed search or rule.
    void refilter();
    int shownCount() const { return m_filterModel.rowCount(); }
    TaskListFilter &shown() { return m_filterModel; }
    TaskCardList *list() const { return m_list; }

Q_SIGNALS:
    // What the column shows changed (its tasks, the search, a chip): a found count follows.
    void shownChanged();

private:
    void refreshHead();

    Options m_options;
    DeskTaskListModel m_model;
    TaskListFilter m_filterModel;
    TaskCardList *m_list;
    QLabel *m_count;
    QWidget *m_offline;
    QLabel *m_offlineText;
    QList<QPushButton *> m_chips;
    int m_chip = 0;
    QPushButton *m_retry = nullptr;
    ReadStatus m_read;
};

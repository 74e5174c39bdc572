#pragma once

#include "core/records/desk_task.h"
#include "tasks/task_export.h"

#include <QList>
#include <QString>

// The figures of a supply report by project and the way it writes amounts and shares.
namespace ReportFigures {

// Whole roubles grouped by three, "−" (U+2212) when the unrounded amount is below 0, then " ₽" when
// `sign`.
QString _money(double amount, bool sign = true);
// One decimal, rounded half away from zero, without it when whole: "33.3%", "13%".
QString _pct(double value);

// Archived, or invoiced, paid, documented and arrived in full.
bool _isDone(const DeskTask &task);

// Invoiced share of the tasks that are not cancelled.
double _sumScheta(const QList<DeskTask> &tasks);
// Paid share of every task, cancelled ones included.
double _sumPaid(const QList<DeskTask> &tasks);
bool _hasShares(const QList<DeskTask> &tasks);
// Archived and not cancelled.
int _closed(const QList<DeskTask> &tasks);
int _cancelled(const QList<DeskTask> &tasks);
// The totals over the report's tasks as their chips show them, after the project: "Задач", "Закрыто",
// "Отменено" when a task is cancelled, and the two sums, captioned "(доля)" when a task is split.
QList<TaskExportTotal> reportTotals(const QList<DeskTask> &tasks);
// Some task is invoiced in another currency than roubles: the sums then mix currencies.
bool mixedCurrencies(const QList<DeskTask> &tasks);

} // namespace ReportFigures

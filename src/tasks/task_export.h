#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;
struct DeskTask;
struct ExportBrand;

// The task registry "РЕЕСТР ЗАДАЧ СНАБЖЕНИЯ" of a list of supply tasks: a printable HTML document opened in
// the browser, or an XLSX workbook saved where the user chooses. Both answer the text the caller shows, or
// nothing.

// The 19 cell texts of one task; `index` is its running number from 1.
QStringList taskExportRow(const DeskTask &task, int index);
// The selection (when not blank), the count, the stamp and the e-mail, joined by " · ".
QString taskExportSubtitle(int count, const QString &actorEmail, const QString &selection);
QString buildTasksRegistryHtml(const ExportBrand &brand, const QList<DeskTask> &tasks,
                               const QString &actorEmail, const QString &selection);
// The name the save dialog suggests for the workbook.
QString tasksExcelName(const QString &selection);

// A figure the exporting screen shows over its list, written in the totals block: a count, or an amount.
struct TaskExportTotal
{
    QString caption;
    double value = 0;
    bool money = false;
};

// The encoded workbook of the registry; nothing when it could not be encoded. Numbers are number cells, the
// amounts to the kopeck; where tasks count at a share of a project, the share and the shared amounts follow
// the columns; the totals stand in a labelled block right of the rows.
std::optional<QByteArray> tasksWorkbook(const QList<DeskTask> &tasks, const QString &actorEmail,
                                        const QString &selection, const QList<TaskExportTotal> &totals = {});

// What an export came to, for the user: a success or a failure and its text.
struct TaskExportOutcome
{
    bool ok = false;
    QString text;
};

// The failure text; nothing when the browser (or whatever program opens the file) has the registry.
QCoro::Task<std::optional<QString>> printTasksRegistry(QList<DeskTask> tasks, QString actorEmail,
                                                       QString selection);
// `context` parents the save dialog. Nothing when the user cancelled it.
std::optional<TaskExportOutcome> saveTasksExcel(QWidget *context, const QList<DeskTask> &tasks,
                                                const QString &actorEmail, const QString &selection,
                                                const QList<TaskExportTotal> &totals = {});

namespace TaskExport {

// dd.mm.yyyy of the local day; empty below 1.
QString _dmyMs(qint64 ms);
// Empty for exactly 0, otherwise the full amount with its sign.
QString _money(double amount);
// "yyyy-mm-dd" as "dd.mm.yyyy"; any other text unchanged.
QString _dmyYmd(const QString &text);

} // namespace TaskExport

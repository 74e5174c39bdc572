#pragma once

#include "core/records/desk_task.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// One suggestion of the report's number box.
struct ReportSuggest
{
    QString num;   // the number the report runs for
    QString label; // how the line reads

    static ReportSuggest fromJson(const QJsonObject &json);
};

// The answer of a report search: the tasks, or the Russian text of why there are none.
struct ReportResult
{
    bool ok = false;
    QString error; // empty on success
    QList<DeskTask> tasks;
};

// The task lists of procurement: the department board, accounting and the reports. The list reads give
// nothing on any failure (a malformed list included), so that a failure is never shown as a short list.
namespace ApiClient {

// role: "assignee" or "author".
QCoro::Task<std::optional<QList<DeskTask>>> fetchSupplyDept(QString email, QString role);
QCoro::Task<std::optional<QList<DeskTask>>> fetchAccountingTasks();
// Any failure gives an empty list.
QCoro::Task<QList<ReportSuggest>> reportSuggest(QString q);
QCoro::Task<ReportResult> reportTasks(QString num, QString email);
QCoro::Task<ReportResult> reportAllTasks(QString email);

} // namespace ApiClient

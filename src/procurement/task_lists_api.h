#pragma once

#include "core/net/result.h"
#include "core/records/desk_task.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// One suggestion of the report's number box.
struct ReportSuggest
{
    QString num;   // the number the report runs for
    QString label; // how the line reads

    static ReportSuggest fromJson(const QJsonObject &json);
};

// The task lists of procurement: the department board, accounting and the reports. The list reads fail on any
// failure (a malformed list included), so that a failure is never shown as a short list.
namespace ApiClient {

// role: "assignee" or "author".
QCoro::Task<Api::Result<QList<DeskTask>>> fetchSupplyDept(QString email, QString role);
QCoro::Task<Api::Result<QList<DeskTask>>> fetchAccountingTasks();
QCoro::Task<Api::Result<QList<ReportSuggest>>> reportSuggest(QString q);
// A report's tasks; a failure's words say why there are none.
QCoro::Task<Api::Result<QList<DeskTask>>> reportTasks(QString num, QString email);
QCoro::Task<Api::Result<QList<DeskTask>>> reportAllTasks(QString email);

} // namespace ApiClient

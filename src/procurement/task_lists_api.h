#pragma once

#include "core/records/desk_task.h"
#include "core/records/list_read.h"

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

// The task lists of procurement: the department board, accounting and the reports. The list reads are marked
// failed on any failure (a malformed list included), so that a failure is never shown as a short list.
namespace ApiClient {

// role: "assignee" or "author".
QCoro::Task<ListRead<DeskTask>> fetchSupplyDept(QString email, QString role);
QCoro::Task<ListRead<DeskTask>> fetchAccountingTasks();
// Any failure gives an empty list.
QCoro::Task<QList<ReportSuggest>> reportSuggest(QString q);
// A report's tasks; a failure carries the Russian text of why there are none.
QCoro::Task<ListRead<DeskTask>> reportTasks(QString num, QString email);
QCoro::Task<ListRead<DeskTask>> reportAllTasks(QString email);

} // namespace ApiClient

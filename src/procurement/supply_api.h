#pragma once

#include "core/net/result.h"
#include "procurement/supply_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// A list of the payments grid with the number of tasks its invoices belong to.
struct SupplyList
{
    QList<SupplyRow> items;
    int taskCount = 0;
};

// The lists of the payments grid, the plan report and the arrived-but-unpaid tasks. A failure of a grid's
// list is worded by the list's own sentence; one of an answer that never read, by the transport's words.
namespace ApiClient {

QCoro::Task<Api::Result<SupplyList>> fetchPlanOplat();
QCoro::Task<Api::Result<SupplyList>> fetchFinance();
QCoro::Task<Api::Result<SupplyList>> fetchPayments();
QCoro::Task<Api::Result<SupplyList>> fetchRework();
QCoro::Task<Api::Result<SupplyList>> fetchSentToday();
QCoro::Task<Api::Result<SupplyList>> fetchPaid();
// One block of the plan report ("vRabote", "vPlane", "naSoglasovanii", "vOplate", "paidNoArrival").
QCoro::Task<Api::Result<SupplyList>> fetchReportList(QString block);
QCoro::Task<Api::Result<PlanReport>> fetchPlanReport();
QCoro::Task<Api::Result<QList<ArrivedUnpaidRow>>> fetchArrivedUnpaid();

} // namespace ApiClient

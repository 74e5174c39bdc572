#pragma once

#include "core/records/list_read.h"
#include "procurement/supply_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// A list of the payments grid with the number of tasks its invoices belong to.
struct SupplyListRead : ListRead<SupplyRow>
{
    int taskCount = 0;
};

// The plan report, or the failure's text.
struct PlanReportRead
{
    PlanReport report;
    bool failed = false;
    QString error;
};

// The lists of the payments grid, the plan report and the arrived-but-unpaid tasks.
namespace ApiClient {

QCoro::Task<SupplyListRead> fetchPlanOplat();
QCoro::Task<SupplyListRead> fetchFinance();
QCoro::Task<SupplyListRead> fetchPayments();
QCoro::Task<SupplyListRead> fetchRework();
QCoro::Task<SupplyListRead> fetchSentToday();
QCoro::Task<SupplyListRead> fetchPaid();
// One block of the plan report ("vRabote", "vPlane", "naSoglasovanii", "vOplate", "paidNoArrival").
QCoro::Task<SupplyListRead> fetchReportList(QString block);
QCoro::Task<PlanReportRead> fetchPlanReport();
QCoro::Task<ListRead<ArrivedUnpaidRow>> fetchArrivedUnpaid();

} // namespace ApiClient

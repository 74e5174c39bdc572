#pragma once

#include "procurement/supply_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The outcome of a load that either gives its value or fails with a text.
template <typename T> struct Fetched
{
    std::optional<T> value;
    QString error; // the failure's text when there is no value

    bool ok() const { return value.has_value(); }
    static Fetched failed(const QString &text) { return {std::nullopt, text}; }
};

// The lists of the payments grid, the plan report and the arrived-but-unpaid tasks.
namespace ApiClient {

QCoro::Task<Fetched<SupplyData>> fetchPlanOplat();
QCoro::Task<Fetched<SupplyData>> fetchFinance();
QCoro::Task<Fetched<SupplyData>> fetchPayments();
QCoro::Task<Fetched<SupplyData>> fetchRework();
QCoro::Task<Fetched<SupplyData>> fetchSentToday();
QCoro::Task<Fetched<SupplyData>> fetchPaid();
// One block of the plan report ("vRabote", "vPlane", "naSoglasovanii", "vOplate", "paidNoArrival").
QCoro::Task<Fetched<SupplyData>> fetchReportList(QString block);
QCoro::Task<Fetched<PlanReport>> fetchPlanReport();
QCoro::Task<Fetched<QList<ArrivedUnpaidRow>>> fetchArrivedUnpaid();

} // namespace ApiClient

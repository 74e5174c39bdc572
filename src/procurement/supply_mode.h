#pragma once

// The list an invoice grid shows, fixed for the life of its screen. The lists after the payments are
// read-only.
enum class SupplyMode {
    planOplat,
    approval,
    payments,
    financeList,
    paidList,
    sentList,
    reworkList,
    reportList
};

// One of the read-only lists rather than a step of the payment road.
constexpr bool isListMode(SupplyMode mode)
{
    return mode != SupplyMode::planOplat && mode != SupplyMode::approval && mode != SupplyMode::payments;
}

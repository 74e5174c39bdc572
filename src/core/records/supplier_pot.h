#pragma once

#include "core/net/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// The prepayment balance of one supplier.
struct SupplierPot
{
    QString key; // identifies the balance on the wire as potKey
    QString supplier;
    double toppedUp = 0;
    double spent = 0;
    qint64 inWork = 0;
    double balance = 0; // may be below zero

    static SupplierPot fromJson(const QJsonObject &json);
};

namespace ApiClient {

// GET /supply/pots: the balances in the server's order; fails on any failure, so that an outage never
// reads as "no balances".
QCoro::Task<Api::Result<QList<SupplierPot>>> supplierPots();

} // namespace ApiClient

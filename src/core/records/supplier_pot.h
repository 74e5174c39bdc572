#pragma once

#include "core/net/read_value.h"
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
    Api::Read<double> toppedUp;
    Api::Read<double> spent;
    qint64 inWork = 0;
    Api::Read<double> balance; // may be below zero

    static SupplierPot fromJson(const QJsonObject &json);
};

namespace ApiClient {

// GET /supply/pots: the balances in the server's order; fails on any failure, so that an outage never
// reads as "no balances".
QCoro::Task<Api::Result<QList<SupplierPot>>> supplierPots();

} // namespace ApiClient

#pragma once

#include "core/records/hr_employee.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// What the advance pay dialog hands back.
struct CashPayResult
{
    qint64 empId = 0;
    qint64 receiverId = 0; // 0 when nobody else takes the money
    QString amount;        // as typed
};

// "Выдать аванс": for whom, optionally who takes the money for him, and how much; checked before it closes.
QCoro::Task<std::optional<CashPayResult>> askAdvancePay(QWidget *context, QList<HrEmployee> employees);

#pragma once

#include "finance/cash_records.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The amount to pay to a salary line as typed ("Дальше"), or nothing; pre-filled with what is left.
QCoro::Task<std::optional<QString>> askSalaryPay(QWidget *context, CashSalaryRow row);
// "1500.00" for a line with 1500 left; empty when nothing is left.
QString salaryPrefill(const Api::Read<double> &left);
// The question for closing an open line, chosen by what is left on it.
QString salaryCloseText(const CashSalaryRow &row);
// The closed line's green text: "Выплачено", who closed it and what the close carried over.
QString salaryClosedText(const CashSalaryRow &row);
// The reason for returning the month's time sheets (three characters at least), or nothing.
QCoro::Task<std::optional<QString>> askSalaryReturnReason(QWidget *context);
// Whether to wipe the month's payouts listed in `rows` (objects with `fio` and `amount`) to return the
// sheets.
QCoro::Task<bool> askSalaryWipe(QWidget *context, QList<CashPaidLine> rows, Api::Read<double> paid);

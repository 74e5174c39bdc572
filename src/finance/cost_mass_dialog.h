#pragma once

#include "finance/cost_records.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// "Сумма масс деталей" for one position: the kilograms typed, read as money is read (0 when unreadable),
// after "Сохранить"; nothing when the dialog closed any other way.
QCoro::Task<std::optional<double>> askCostMass(QWidget *context, CostRow position);

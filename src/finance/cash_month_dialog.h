#pragma once

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

struct CashMonth
{
    int year = 0;
    int month = 0; // 1 to 12
};

// "Выдача авансов": the month and year whose advance sheet opens, starting at the given ones; the years
// offered are the one before, that one and the next. Nothing when cancelled.
QCoro::Task<std::optional<CashMonth>> askAdvanceMonth(QWidget *context, int year, int month);

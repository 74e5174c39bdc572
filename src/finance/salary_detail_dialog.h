#pragma once

#include "core/ui/card_dialog.h"
#include "finance/cash_records.h"
#include "finance/salary_detail.h"

#include <QCoro/QCoroTask>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

// Hours and days as the breakdown shows them: 168 → "168", 7.5 → "7,5", -1.5 → "-1,5".
QString salaryHours(double value);

// How one employee's pay for a month was made up, closed by the payout figures of his salary line.
// Read-only; "Закрыть" or a click outside closes it.
class SalaryDetailDialog : public CardDialog
{
public:
    SalaryDetailDialog(const SalaryDetail &detail, const CashSalaryRow &row, const QString &monthName,
                       int year, QWidget *parent = nullptr);

private:
    QWidget *payBase();
    QWidget *days();
    QWidget *money();
    QWidget *memo(const SalaryMemo &memo);
    QWidget *total();
    QLabel *sectionTitle(const QString &text);
    QWidget *line(const QString &label, const QString &value, const QColor &color, bool big = false);
    QWidget *fact(const QString &caption, const QString &value, const QColor &color);

    const SalaryDetail m_detail;
    const CashSalaryRow m_row;
};

QCoro::Task<> showSalaryDetail(QWidget *context, SalaryDetail detail, CashSalaryRow row, QString monthName,
                               int year);

/*
 * Computes the sums and counts of a supply report from its tasks and writes amounts and
 * percentages as text. The totals list is put together from the smaller counting and summing
 * functions, and nothing is kept between calls. Numbers that are not finite are left out of sums
 * and written as zero.
 */
#include "procurement/report_figures.h"

#include "core/records/currency.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ReportFigures {

QString _money(double amount, bool sign)
{
    if (!std::isfinite(amount))
        amount = 0;
    const QString digits = QString::number(std::abs(std::round(amount)), 'f', 0);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A gap goes in wherever the digits still to come divide by three: 1234567 is split before
        // its second and fifth digits, giving 1 234 567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += digits.at(i);
    }
    // `sign` governs only the rouble sign; the minus appears either way.
    return (amount < 0 ? u"−"_s : QString()) + grouped + (sign ? u" ₽"_s : QString());
}

QString _pct(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // For example, 33.349 becomes 333.49, then 333, then 33.3, while 12.96 becomes 13 and loses
    // its decimal.
    const double rounded = std::round(value * 10) / 10;
    if (rounded == std::trunc(rounded))
        return QString::number(rounded, 'f', 0) + u'%';
    return QString::number(rounded, 'f', 1) + u'%';
}

bool _isDone(const DeskTask &task)
{
    if (task.isArchived())
        return true;
    // The 0.01 forgives rounding: 999.995 paid against 1000 is enough. Without an invoice sum
    // above 0, only archiving makes a task done.
    return task.summaScheta > 0 && task.paid >= task.summaScheta - 0.01 && task.docsPercent >= 100 &&
           task.deliveryPercent >= 100;
}

double _sumScheta(const QList<DeskTask> &tasks)
{
    double sum = 0;
    for (const DeskTask &task : tasks)
        if (!task.isCancelled() && std::isfinite(task.summaSchetaShare))
            sum += task.summaSchetaShare;
    return sum;
}

double _sumPaid(const QList<DeskTask> &tasks)
{
    double sum = 0;
    for (const DeskTask &task : tasks)
        if (std::isfinite(task.paidShare))
            sum += task.paidShare;
    return sum;
}

bool _hasShares(const QList<DeskTask> &tasks)
{
    // The limit sits just under 100 to absorb rounding: 99.999 counts as whole, 99.99 as split.
    return std::any_of(tasks.begin(), tasks.end(), [](const DeskTask &task) { return task.share < 99.995; });
}

int _closed(const QList<DeskTask> &tasks)
{
    return int(std::count_if(tasks.begin(), tasks.end(),
                             [](const DeskTask &task) { return task.isArchived() && !task.isCancelled(); }));
}

int _cancelled(const QList<DeskTask> &tasks)
{
    return int(
        std::count_if(tasks.begin(), tasks.end(), [](const DeskTask &task) { return task.isCancelled(); }));
}

QList<TaskExportTotal> reportTotals(const QList<DeskTask> &tasks)
{
    // A single split task changes the captions of both sums.
    const bool shares = _hasShares(tasks);
    QList<TaskExportTotal> totals{{u"Задач"_s, double(tasks.size())}, {u"Закрыто"_s, double(_closed(tasks))}};
    if (_cancelled(tasks) > 0)
        totals.append({u"Отменено"_s, double(_cancelled(tasks))});
    totals.append({shares ? u"Сумма счетов (доля)"_s : u"Сумма счетов"_s, _sumScheta(tasks), true});
    totals.append({shares ? u"Оплачено (доля)"_s : u"Оплачено"_s, _sumPaid(tasks), true});
    return totals;
}

bool mixedCurrencies(const QList<DeskTask> &tasks)
{
    return std::any_of(tasks.begin(), tasks.end(),
                       [](const DeskTask &task) { return Currency::isForeign(task.currency); });
}

} // namespace ReportFigures

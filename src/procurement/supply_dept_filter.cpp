/*
 * Supplies the status filters of a board column, each a value, a visible label and a test on the
 * task's status. The set is built on the first call and shared by reference afterwards.
 */
#include "procurement/supply_dept_filter.h"

using namespace Qt::StringLiterals;

const TaskFilterChips<SupplyDeptFilter> &supplyDeptChips()
{
    // A "new" task passes "В работе" together with "in_work"; a status named by no chip passes
    // "Всё" alone.
    static const TaskFilterChips<SupplyDeptFilter> chips{
        {SupplyDeptFilter::all, u"Всё"_s, [](const DeskTask &) { return true; }},
        {SupplyDeptFilter::inWork, u"В работе"_s,
         [](const DeskTask &task) { return task.status == u"in_work"_s || task.status == u"new"_s; }},
        {SupplyDeptFilter::rework, u"Доработка"_s,
         [](const DeskTask &task) { return task.status == u"rework"_s; }},
        {SupplyDeptFilter::inPlan, u"В плане оплат"_s,
         [](const DeskTask &task) { return task.status == u"in_plan"_s; }},
        {SupplyDeptFilter::paid, u"Оплачено"_s,
         [](const DeskTask &task) { return task.status == u"paid"_s; }},
        {SupplyDeptFilter::naSoglasovanii, u"На согласовании"_s,
         [](const DeskTask &task) { return task.status == u"na_soglasovanii"_s; }},
    };
    return chips;
}

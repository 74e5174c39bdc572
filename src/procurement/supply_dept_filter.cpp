#include "procurement/supply_dept_filter.h"

#include "core/records/desk_task.h"

using namespace Qt::StringLiterals;

const QList<SupplyDeptFilter> &supplyDeptFilters()
{
    static const QList<SupplyDeptFilter> filters{SupplyDeptFilter::all,    SupplyDeptFilter::inWork,
                                                 SupplyDeptFilter::rework, SupplyDeptFilter::inPlan,
                                                 SupplyDeptFilter::paid,   SupplyDeptFilter::naSoglasovanii};
    return filters;
}

QString filterChipText(SupplyDeptFilter filter)
{
    switch (filter) {
    case SupplyDeptFilter::all:
        return u"Всё"_s;
    case SupplyDeptFilter::inWork:
        return u"В работе"_s;
    case SupplyDeptFilter::rework:
        return u"Доработка"_s;
    case SupplyDeptFilter::inPlan:
        return u"В плане оплат"_s;
    case SupplyDeptFilter::paid:
        return u"Оплачено"_s;
    case SupplyDeptFilter::naSoglasovanii:
        return u"На согласовании"_s;
    }
    return {};
}

bool filterMatch(SupplyDeptFilter filter, const DeskTask &task)
{
    switch (filter) {
    case SupplyDeptFilter::all:
        return true;
    case SupplyDeptFilter::inWork:
        return task.status == u"in_work"_s || task.status == u"new"_s;
    case SupplyDeptFilter::rework:
        return task.status == u"rework"_s;
    case SupplyDeptFilter::inPlan:
        return task.status == u"in_plan"_s;
    case SupplyDeptFilter::paid:
        return task.status == u"paid"_s;
    case SupplyDeptFilter::naSoglasovanii:
        return task.status == u"na_soglasovanii"_s;
    }
    return false;
}

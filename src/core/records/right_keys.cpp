/*
 * Ties the JSON keys of the user rights to the flags of RightFlags through one table of member
 * pointers. rightField looks a single key up in it, and readRightFlags walks it to fill a whole
 * record. Neither depends on the order of the rows, and a right without a row is neither found nor
 * read.
 */
#include "core/records/right_keys.h"

#include "core/net/api_json.h"

// A new right needs a flag, a row and a higher count, here and in the header. A count above the
// number of rows would leave entries with a null key and a null field, and readRightFlags would
// write through that null pointer.
const std::array<RightKey, 51> kRightKeys{{
    {"can_view_supply", &RightFlags::canViewSupply},
    {"can_manage_supply", &RightFlags::canManageSupply},
    {"can_create_task", &RightFlags::canCreateTask},
    {"can_manage_dicts", &RightFlags::canManageDicts},
    {"can_manage_access", &RightFlags::canManageAccess},
    {"can_view_finance", &RightFlags::canViewFinance},
    {"can_manage_finance", &RightFlags::canManageFinance},
    {"can_manage_speed", &RightFlags::canManageSpeed},
    {"can_view_settings", &RightFlags::canViewSettings},
    {"can_delete_messages", &RightFlags::canDeleteMessages},
    {"can_manage_groups", &RightFlags::canManageGroups},
    {"can_manage_payments", &RightFlags::canManagePayments},
    {"can_manage_delivery", &RightFlags::canManageDelivery},
    {"can_view_buh", &RightFlags::canViewBuh},
    {"can_view_prod", &RightFlags::canViewProd},
    {"can_manage_prod", &RightFlags::canManageProd},
    {"can_prod_report", &RightFlags::canProdReport},
    {"can_prod_cut", &RightFlags::canProdCut},
    {"can_prod_mech", &RightFlags::canProdMech},
    {"can_prod_weld", &RightFlags::canProdWeld},
    {"can_prod_asm", &RightFlags::canProdAsm},
    {"can_prod_asup", &RightFlags::canProdAsup},
    {"can_prod_edit", &RightFlags::canProdEdit},
    {"can_manage_storage", &RightFlags::canManageStorage},
    {"can_view_logs", &RightFlags::canViewLogs},
    {"can_view_pot", &RightFlags::canViewPot},
    {"can_view_reports", &RightFlags::canViewReports},
    {"can_edit_any", &RightFlags::canEditAny},
    {"can_view_cost", &RightFlags::canViewCost},
    {"can_manage_prices", &RightFlags::canManagePrices},
    {"can_delete_tasks", &RightFlags::canDeleteTasks},
    {"can_view_hr", &RightFlags::canViewHr},
    {"can_view_hr_pay", &RightFlags::canViewHrPay},
    {"can_hr_hire", &RightFlags::canHrHire},
    {"can_hr_approve", &RightFlags::canHrApprove},
    {"can_hr_official", &RightFlags::canHrOfficial},
    {"can_hr_skud", &RightFlags::canHrSkud},
    {"can_hr_exec", &RightFlags::canHrExec},
    {"can_hr_gen", &RightFlags::canHrGen},
    {"can_hr_memo", &RightFlags::canHrMemo},
    {"can_cash_view", &RightFlags::canCashView},
    {"can_cash_manage", &RightFlags::canCashManage},
    {"can_hr_tab", &RightFlags::canHrTab},
    {"can_hr_tab_check", &RightFlags::canHrTabCheck},
    {"can_hr_tab_prod", &RightFlags::canHrTabProd},
    {"can_hr_tab_dir", &RightFlags::canHrTabDir},
    {"can_hr_tab_review", &RightFlags::canHrTabReview},
    {"can_hr_vac_all", &RightFlags::canHrVacAll},
    {"can_view_service", &RightFlags::canViewService},
    {"can_logistics_view", &RightFlags::canLogisticsView},
    {"can_logistics", &RightFlags::canLogistics},
}};

// Compares whole keys, case included: "can_view_pot" gives &RightFlags::canViewPot, "CAN_VIEW_POT"
// gives nullptr. Test the result before applying it to a record.
bool RightFlags::*rightField(QStringView key)
{
    for (const auto &[name, field] : kRightKeys) {
        if (key == QLatin1StringView(name))
            return field;
    }
    return nullptr;
}

// Overwrites old values too, so a right missing from the answer is withdrawn. From
// {"can_view_logs": true, "can_view_pot": 1} only canViewLogs comes out true.
void readRightFlags(RightFlags &flags, const QJsonObject &answer)
{
    for (const auto &[key, field] : kRightKeys)
        flags.*field = Api::asFlag(answer.value(QLatin1StringView(key)));
}

/*
 * Turns a widget into one line of text that tests can compare. Control runs down a chain of casts;
 * the first screen class that fits formats its own public fields, or values read through its
 * TestSeam, and returns at once. Modes and flags go through two small helpers first, so their
 * wording and order are part of what tests match. A widget that fits no branch is told by its
 * class name alone.
 */
#include "support/described_screen.h"

#include "finance/cash_screen.h"
#include "finance/cost_screen.h"
#include "hr/hr_hire_card_screen.h"
#include "hr/hr_hire_card_seam.h"
#include "hr/hr_memo_screen.h"
#include "hr/hr_tab_screen.h"
#include "messenger/messenger_screen.h"
#include "procurement/accounting_screen.h"
#include "procurement/deliveries_screen.h"
#include "procurement/reports_screen.h"
#include "procurement/supplier_pots_screen.h"
#include "procurement/supply_dept_screen.h"
#include "procurement/supply_screen.h"
#include "procurement/supply_screen_seam.h"
#include "service/service_clients_screen.h"
#include "tasks/task_screen.h"

using namespace Qt::StringLiterals;

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a mode added
// without a name. A value outside the enumerators gives an empty string.
QString modeName(SupplyMode mode)
{
    switch (mode) {
    case SupplyMode::planOplat:
        return u"plan"_s;
    case SupplyMode::approval:
        return u"approval"_s;
    case SupplyMode::payments:
        return u"payments"_s;
    case SupplyMode::financeList:
        return u"finance list"_s;
    case SupplyMode::paidList:
        return u"paid list"_s;
    case SupplyMode::sentList:
        return u"sent list"_s;
    case SupplyMode::reworkList:
        return u"rework list"_s;
    case SupplyMode::reportList:
        return u"report list"_s;
    }
    return {};
}

// Joins the values in the order given, with a space between: {true, false, true} gives "1 0 1".
// Swapping two values at a call changes the text without any compile error.
QString flags(std::initializer_list<bool> values)
{
    QStringList texts;
    for (const bool value : values)
        texts << (value ? u"1"_s : u"0"_s);
    return texts.join(u' ');
}

} // namespace

// qobject_cast also accepts subclasses, so a screen derived from another listed here must be
// tested before its base.
QString describeScreen(const QWidget *screen)
{
    // A null pointer fails every cast below and would reach the last line, which dereferences it.
    if (!screen)
        return u"nothing"_s;
    if (const auto *s = qobject_cast<const HrHireCardScreen *>(screen))
        return u"HrHireCardScreen(%1, %2)"_s.arg(s->email).arg(HrHireCardScreen::TestSeam::requestId(*s));
    if (const auto *s = qobject_cast<const HrTabScreen *>(screen))
        return u"HrTabScreen(%1, %2)"_s.arg(s->email).arg(s->sheetId);
    if (const auto *s = qobject_cast<const HrMemoScreen *>(screen))
        return u"HrMemoScreen(%1)"_s.arg(s->email);
    // In a list mode the title and report block follow the closing bracket, as in
    // "SupplyScreen(...), title, block"; other modes add nothing.
    if (const auto *s = qobject_cast<const SupplyScreen *>(screen))
        return u"SupplyScreen(%1, %2, %3)"_s.arg(s->email, modeName(s->mode), flags({s->canManage})) +
               (isListMode(s->mode) ? u", %1, %2"_s.arg(SupplyScreen::TestSeam::listTitle(*s),
                                                        SupplyScreen::TestSeam::reportBlock(*s))
                                    : QString());
    if (const auto *s = qobject_cast<const SupplyDeptScreen *>(screen))
        return u"SupplyDeptScreen(%1, %2)"_s.arg(
            s->email, flags({s->mayDeleteMessages, s->mayDeleteTasks, s->canManageSupply, s->superAdmin}));
    // The id becomes a string first because the arg overload that fills several places at once
    // takes only strings.
    if (const auto *s = qobject_cast<const TaskScreen *>(screen))
        return u"TaskScreen(%1, %2, %3)"_s.arg(
            QString::number(s->taskId), s->actorEmail,
            flags({s->options.canDeleteMessages, s->options.readOnly, s->options.allowToPlan,
                   s->options.observer, s->options.canEditDocs, s->options.numberCopyable}));
    // The flags form two groups around the chat id: "MessengerScreen(me@q, 1 0, 7, 0)" may delete
    // messages, may not manage groups, has chat 7 open and is not standalone.
    if (const auto *s = qobject_cast<const MessengerScreen *>(screen))
        return u"MessengerScreen(%1, %2, %3, %4)"_s.arg(
            s->email, flags({s->canDeleteMessages, s->canManageGroups}), QString::number(s->openChatId),
            flags({s->standalone}));
    if (const auto *s = qobject_cast<const DeliveriesScreen *>(screen))
        return u"DeliveriesScreen(%1, %2)"_s.arg(
            s->email, flags({s->mayDeleteMessages, s->mayDeleteTasks, s->canManageDelivery, s->superAdmin}));
    if (const auto *s = qobject_cast<const SupplierPotsScreen *>(screen))
        return u"SupplierPotsScreen(%1, %2)"_s.arg(s->email, flags({s->canManage}));
    if (const auto *s = qobject_cast<const ReportsScreen *>(screen))
        return u"ReportsScreen(%1)"_s.arg(s->email);
    if (const auto *s = qobject_cast<const AccountingScreen *>(screen))
        return u"AccountingScreen(%1)"_s.arg(s->email);
    if (const auto *s = qobject_cast<const CashScreen *>(screen))
        return u"CashScreen(%1)"_s.arg(s->email);
    if (const auto *s = qobject_cast<const CostScreen *>(screen))
        return u"CostScreen(%1, %2)"_s.arg(s->actorEmail, flags({s->canEditMass}));
    if (const auto *s = qobject_cast<const ServiceClientsScreen *>(screen))
        return u"ServiceClientsScreen(%1)"_s.arg(s->email);
    return QString::fromLatin1(screen->metaObject()->className());
}

/*
 * Decides which actions a right click on the grid offers and turns them into a popup menu. items
 * picks them from the context alone: the read-only lists first, then the step of the payment road
 * the screen stands for. build makes a QMenu from the finished list and knows none of those rules.
 * Labels of the moves show how many invoices or tasks they touch, while the chat and the history,
 * which need a single task, are greyed for several.
 */
#include "procurement/supply_menu.h"

#include "core/ui/theme.h"
#include "messenger/chat_icons.h"
#include "shared/task_icons.h"
#include "shared/task_list_icons.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace SupplyMenu {
namespace {

// The count is added from 2 up: "Согласовать" for 1, "Согласовать (3)" for 3.
QString counted(const QString &label, int count)
{
    return count >= 2 ? u"%1 (%2)"_s.arg(label).arg(count) : label;
}

// From 2 tasks the item turns grey and disabled, and its label asks to choose one. A count below
// 2, 0 included, leaves it enabled.
Item chatItem(int taskCount)
{
    const bool one = taskCount < 2;
    return {Action::openChat, chatLabel(taskCount), Icon::discussion,
            one ? Theme::kAccent : Theme::kTextSecondary, one};
}

// Follows the same rule as chatItem; the two should change together.
Item historyItem(int taskCount)
{
    const bool one = taskCount < 2;
    return {Action::openHistory, historyLabel(taskCount), Icon::clock,
            one ? Theme::kAccent : Theme::kTextSecondary, one};
}

} // namespace

// Each of the three conditions brings at least one item: invoices the view item, the other two the
// chat and the history. So items gives an empty list exactly when this is false.
bool opens(const Context &context)
{
    return context.hasDocs || context.canManageRows || isListMode(context.mode);
}

QString chatLabel(int taskCount)
{
    return taskCount >= 2 ? u"Открыть обсуждение (выберите одну задачу)"_s : u"Открыть обсуждение"_s;
}

QString historyLabel(int taskCount)
{
    return taskCount >= 2 ? u"История движения (выберите одну)"_s : u"История движения"_s;
}

QList<Item> items(const Context &context)
{
    QList<Item> list;
    if (!opens(context))
        return list;
    if (context.hasDocs)
        list << Item{Action::viewInvoice, u"Посмотреть счёт"_s, Icon::document, Theme::kAccent};
    // Two counts, because the plan's moves go by invoice number and the rest by task: three chosen
    // invoices sharing one number can give nums 1 and ids 3.
    const int nums = context.numCount;
    const int ids = context.taskCount;
    // Tested before the rights: the read-only lists offer no moves even when canManageRows is set.
    if (isListMode(context.mode)) {
        Item chat = chatItem(ids);
        // The divider parts the chat from the invoice item above it. Without invoices the chat
        // comes first and needs none.
        chat.dividerBefore = context.hasDocs;
        list << chat << historyItem(ids);
    } else if (context.canManageRows && context.mode == SupplyMode::planOplat) {
        // A variable of its own, so that dividerBefore can be set before it joins the list. The
        // separator then stands between the ordering and the moves.
        Item toPay{Action::moveToPay, counted(u"Перенести к оплате"_s, nums), Icon::checkCircle,
                   Theme::kGreen};
        toPay.dividerBefore = true;
        list << Item{Action::setOrder, counted(u"Установить очерёдность"_s, nums), Icon::numbered,
                     Theme::kAccent}
             << toPay
             << Item{Action::returnToRework, counted(u"Вернуть на доработку"_s, nums), Icon::undo,
                     Theme::kAccent}
             << chatItem(ids) << historyItem(ids);
    } else if (context.canManageRows && context.mode == SupplyMode::payments) {
        list << Item{Action::paymentDone, counted(u"Перенести в оплачено"_s, ids), Icon::priceCheck,
                     Theme::kGreen}
             << Item{Action::paymentReturn, counted(u"Вернуть в согласование"_s, ids), Icon::undo,
                     Theme::kAccent}
             << chatItem(ids) << historyItem(ids);
    } else if (context.canManageRows && context.mode == SupplyMode::approval) {
        list << Item{Action::financeApprove, counted(u"Согласовать"_s, ids), Icon::verified, Theme::kGreen}
             << Item{Action::financeRework, counted(u"Вернуть на доработку"_s, ids), Icon::undo,
                     Theme::kAccent}
             << chatItem(ids) << historyItem(ids);
    }
    // With invoices but no right to manage, a step of the payment road matches no branch above and
    // offers just the invoice.
    return list;
}

QMenu *build(const QList<Item> &items, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"supplyRowMenu"_s);
    // The menu frees itself on closing, so a caller must not hold on to the pointer past that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Item &item : items) {
        if (item.dividerBefore)
            menu->addSeparator();
        QIcon icon;
        // Each Icon value has a case and there is no default: a value added without one would
        // leave its item with an empty icon.
        switch (item.icon) {
        case Icon::document:
            icon = taskIcon(TaskIcon::document, item.color);
            break;
        case Icon::numbered:
            icon = QIcon(listPixmap(ListIcon::list, item.color, 18));
            break;
        case Icon::checkCircle:
            icon = chatIcon(ChatIcon::circleChecked, item.color, 18);
            break;
        case Icon::priceCheck:
            icon = QIcon(listPixmap(ListIcon::payments, item.color, 18));
            break;
        case Icon::verified:
            icon = chatIcon(ChatIcon::doubleCheck, item.color, 18);
            break;
        case Icon::undo:
            icon = QIcon(listPixmap(ListIcon::undo, item.color, 18));
            break;
        case Icon::discussion:
            icon = taskIcon(TaskIcon::chat, item.color);
            break;
        case Icon::clock:
            icon = QIcon(listPixmap(ListIcon::clock, item.color, 18));
            break;
        }
        QAction *action = menu->addAction(icon, item.label);
        // The data identifies the choice; the label cannot, as its text changes with the count.
        action->setData(QVariant::fromValue(item.action));
        action->setEnabled(item.enabled);
    }
    return menu;
}

} // namespace SupplyMenu

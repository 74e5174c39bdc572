#pragma once

#include "procurement/supply_mode.h"

#include <QColor>
#include <QList>
#include <QString>

class QMenu;
class QWidget;

// The items of the payments grid's row menu for one right click.
namespace SupplyMenu {

enum class Icon { document, numbered, checkCircle, priceCheck, verified, undo, discussion, clock };

// What an item does when chosen.
enum class Action {
    viewInvoice,
    setOrder,
    moveToPay,
    returnToRework,
    paymentDone,
    paymentReturn,
    financeApprove,
    financeRework,
    openChat,
    openHistory
};

struct Item
{
    Action action;
    QString label;
    Icon icon = Icon::document;
    QColor color;
    bool enabled = true;
    bool dividerBefore = false;
};

// What the screen and the click tell the menu.
struct Context
{
    SupplyMode mode = SupplyMode::planOplat;
    bool hasDocs = true;
    bool canManageRows = false; // the screen was opened with the right to manage and is not a read-only list
    int numCount = 1;           // invoice numbers the payment plan's moves act on
    int taskCount = 1;          // task ids the other moves, the chat and the history act on
};

// No menu at all: rows without invoices on a screen that may neither act nor is a report list.
bool opens(const Context &context);
QList<Item> items(const Context &context);
QString chatLabel(int taskCount);
QString historyLabel(int taskCount);
// The popup menu of the items: each menu action carries its item's Action as data; greyed items cannot be
// chosen. It deletes itself once hidden.
QMenu *build(const QList<Item> &items, QWidget *parent);

} // namespace SupplyMenu

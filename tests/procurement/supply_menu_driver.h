#pragma once

#include "core/ui/message_bars.h"
#include "procurement/supply_menu.h"
#include "procurement/supply_screen.h"
#include "supply_screen_seam.h"
#include "support/shown_toast.h"
#include "support/test_time.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTableView>
#include <QtTest>

// Drives the payments grid's row menu and the dialogs of its moves as a user would.
namespace SupplyMenuDriver {

inline QTableView *grid(SupplyScreen *screen)
{
    return screen->findChild<QTableView *>(QStringLiteral("supplyGrid"));
}

inline QMenu *rightClick(SupplyScreen *screen, int row)
{
    QTableView *view = grid(screen);
    return SupplyScreen::TestSeam::showContextMenu(*screen, QPoint(100, 100), view->model()->index(row, 0));
}

// The items as "label", "label [off]" for greyed ones and "—" for a divider.
inline QStringList labels(QMenu *menu)
{
    QStringList list;
    if (!menu)
        return list;
    for (QAction *action : menu->actions())
        list << (action->isSeparator()
                     ? QStringLiteral("—")
                     : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" [off]")));
    return list;
}

inline void choose(QMenu *menu, SupplyMenu::Action chosen)
{
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->data().value<SupplyMenu::Action>() == chosen) {
            action->trigger();
            menu->close();
            return;
        }
    QFAIL("no such menu item");
}

inline QDialog *dialog()
{
    QDialog *found = nullptr;
    // No dialog within the ceiling returns null, which the caller checks.
    (void)QTest::qWaitFor(
        [&found] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *candidate = qobject_cast<QDialog *>(widget);
                    candidate && candidate->objectName() == QStringLiteral("moveDialog") &&
                    candidate->isVisible())
                    found = candidate;
            return found != nullptr;
        },
        TestTime::ceilingMs());
    return found;
}

} // namespace SupplyMenuDriver

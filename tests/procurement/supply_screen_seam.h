#pragma once

#include "procurement/supply_screen.h"

#include <QCoro/QCoroTask>

// What the payments grid holds behind its rows and panels, and the reads and panels it starts itself.
struct SupplyScreen::TestSeam
{
    static constexpr int kPanelMin = SupplyScreen::kPanelMin;
    static constexpr int kPanelMax = SupplyScreen::kPanelMax;

    // The title and the plan report's block a read-only list was opened with.
    static QString listTitle(const SupplyScreen &screen) { return screen.listTitle; }
    static QString reportBlock(const SupplyScreen &screen) { return screen.reportBlock; }
    static QList<SupplyRow> visibleRows(const SupplyScreen &screen) { return screen.visibleRows(); }
    static QStringList selectedNums(const SupplyScreen &screen) { return screen.selectedNums(); }
    static QStringList selectedTaskIds(const SupplyScreen &screen) { return screen.selectedTaskIds(); }
    static QString taskIdByNum(const SupplyScreen &screen, const QString &num)
    {
        return screen.taskIdByNum(num);
    }
    static SupplyChatPanel *chatPanel(const SupplyScreen &screen) { return screen.m_chat; }
    static int panelWidth(const SupplyScreen &screen) { return screen.panelWidth(); }

    // The row menu a right click on the row at that grid index opens, without waiting in its event loop.
    static QMenu *showContextMenu(SupplyScreen &screen, const QPoint &globalPos,
                                  const QModelIndex &proxyIndex)
    {
        return screen.showContextMenu(globalPos, proxyIndex);
    }
    static void dragPanelBy(SupplyScreen &screen, int dx) { screen.dragPanelBy(dx); }
    static void openDoc(SupplyScreen &screen, const QString &num, const QString &taskId)
    {
        screen.openDoc(num, taskId);
    }
    static QCoro::Task<> load(SupplyScreen &screen) { return screen.load(); }
    static QCoro::Task<> loadReport(SupplyScreen &screen) { return screen.loadReport(); }
    static QCoro::Task<> loadArrived(SupplyScreen &screen) { return screen.loadArrived(); }
};

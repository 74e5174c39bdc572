#pragma once

#include "procurement/kompl_tab.h"

#include <QTableView>

// What the tab holds behind its cards: the list read, which cards are open, reading or accepting, and the
// compositions read.
struct KomplTab::TestSeam
{
    static const QList<ProdTask> &tasks(const KomplTab &tab) { return tab.tasks(); }
    static bool isOpen(const KomplTab &tab, qint64 taskId) { return tab.isOpen(taskId); }
    static bool isReading(const KomplTab &tab, qint64 taskId) { return tab.isReading(taskId); }
    static bool isAccepting(const KomplTab &tab) { return tab.isAccepting(); }
    static std::optional<QList<ProdItem>> items(const KomplTab &tab, qint64 taskId)
    {
        return tab.items(taskId);
    }
    static QTableView *partsView(const KomplTab &tab, qint64 taskId) { return tab.partsView(taskId); }
};

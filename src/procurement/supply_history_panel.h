#pragma once

#include "core/net/load_generation.h"
#include "core/records/task_detail_records.h"
#include "core/ui/read_state.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class ElidedLabel;
class LoadStatePage;
class QVBoxLayout;

namespace SupplyHistory {
// "05.03.2026  14:07" for a time above 0 and the actor, joined by "  ·  "; either left out when empty.
QString entryMeta(const HistoryEntry &entry);
} // namespace SupplyHistory

// The movement events of one task beside the payments grid, loaded once each time it is opened.
class SupplyHistoryPanel : public QWidget
{
    Q_OBJECT

public:
    SupplyHistoryPanel(const QString &num, const QString &taskId, std::function<void()> onClose,
                       QWidget *parent = nullptr);

    QString num() const { return m_num; }
    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void loadEnded();

private:
    QCoro::Task<> loadHistory(QString taskId);
    void showEntries();

    QString m_num;
    ReadState<QList<HistoryEntry>> m_history;
    LoadStatePage *m_area = nullptr;
    QVBoxLayout *m_list = nullptr;
};

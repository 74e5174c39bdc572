#pragma once

#include "core/records/desk_task.h"
#include "procurement/delivery_rules.h"
#include "procurement/task_board_screen.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QPushButton;
class TaskCard;
class TaskColumn;

// What the user may do on the deliveries screen; every right is off unless granted.
struct DeliveriesRights
{
    bool mayDeleteMessages = false;
    bool mayDeleteTasks = false;
    bool canManageDelivery = false;
    bool superAdmin = false;
};

// "ПОСТАВКИ": what was bought arriving (the open supply tasks, marked by percent or by sums against the
// invoice), the parts production hands over to kitting, and the archive of closed deliveries.
class DeliveriesScreen : public TaskBoardScreen
{
    Q_OBJECT

public:
    enum class DTab { external, internal, archive };
    using DFilter = DeliveryFilter;

    DeliveriesScreen(const QString &email, DeliveriesRights rights, QWidget *parent = nullptr);
    ~DeliveriesScreen() override;

    const bool canManageDelivery;

    DTab tab() const;
    void setTab(DTab tab);
    void setFilter(DFilter filter);
    void select(qint64 taskId) override;
    bool isFailed() const;
    TaskColumn *column(DTab tab) const;

    struct TestSeam; // defined by the tests alone

private:
    int panelGeneration() const;

    struct State;
    std::unique_ptr<State> d;

    bool _canMark() const { return canManageDelivery || superAdmin; }
    bool _canEditArchive() const { return superAdmin; }

    QCoro::Task<> _load() override;
    QList<DeskTask> _shown() const;
    std::optional<DeskTask> _byId(qint64 taskId) const;

    QCoro::Task<> _askDelivery(DeskTask task);
    QCoro::Task<> _setPercent(DeskTask task, int percent);
    QCoro::Task<> _openDocs(DeskTask task);
    QCoro::Task<> _openFull(qint64 taskId, bool fromArchive);
    QCoro::Task<> _deleteTask(DeskTask task);

    void _header();
    QPushButton *_tab(const QString &caption, const QPixmap &icon, DTab tab);
    void refresh();
    void refreshTabs();
    void refreshSidePanels();
    TaskCard *cardFor(const DeskTask &task, bool archive);
};

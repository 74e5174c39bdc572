#pragma once

#include "core/net/load_generation.h"
#include "core/net/result.h"
#include "core/records/dict_records.h"
#include "procurement/supply_mode.h"
#include "procurement/supply_records.h"
#include "procurement/supply_search.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

struct SupplyList;
class ArrivedBanner;
class DelayedReload;
class DocPanel;
class LoadStatePage;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTableView;
class SupplyGridModel;
class SupplyGridProxy;
class SupplyChatPanel;
class SupplyMoves;
class SupplySearchPanel;
class SupplySummaryBar;
struct MoveTarget;
struct ReachedInvoice;
namespace SupplyGrid {
struct Row;
}

struct SupplyScreenOptions
{
    SupplyMode mode = SupplyMode::planOplat;
    bool canManage = false; // the user may move the invoices of this list along the payment road
    QString listTitle = QStringLiteral("Счета на согласовании"); // the title of a read-only list
    QString reportBlock; // the plan report's block a report list shows
};

// The invoice grid of the finance side of procurement: the payment plan, the approval of payments, the
// payments, and the read-only lists opened from a block of the plan report. One table view over a model of
// the loaded rows, a summary bar above it, and one side panel at a time beside it.
class SupplyScreen : public QWidget
{
    Q_OBJECT

public:
    SupplyScreen(const QString &email, SupplyScreenOptions options = {}, QWidget *parent = nullptr);
    ~SupplyScreen() override;

    const QString email;
    const bool canManage;
    const SupplyMode mode;

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    // A right click on a row that has a number: the workflow menu's entry point.
    void rowMenuRequested(const QPoint &globalPos, const QString &num);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kPanelMin = 320;
    static constexpr int kPanelMax = 900;

    // A read-only list: neither the payment plan, nor the approval, nor the payments.
    bool isList() const;
    QString title() const;
    // The rows carry invoices: false only in the report list of the requests taken into work.
    bool hasDocs() const;
    bool filesByTaskId() const;
    // The user may move the invoices of this list along the payment road.
    bool canManageRows() const;

    // The rows the search lets through, in the server's order.
    QList<SupplyRow> visibleRows() const;
    // The selected rows in their order, then the current row when it is not among them.
    QList<SupplyGrid::Row> effectiveSelectedRows() const;
    QStringList selectedNums() const;
    QStringList selectedTaskIds() const;

    // The task id of the first loaded row (visible or not) whose number is num; "" when none.
    QString taskIdByNum(const QString &num) const;
    // Every loaded invoice (visible or not) whose number is among the targets', named by number, date,
    // supplier and sum.
    QList<ReachedInvoice> invoicesNumbered(const QList<MoveTarget> &targets) const;

    // The row menu of a right click on the row at that grid index: the moves of the screen's mode, the
    // invoice's documents, the task's chat and history. Nothing opens for a row that cannot be acted on.
    QMenu *showContextMenu(const QPoint &globalPos, const QModelIndex &proxyIndex);
    SupplyMoves *moves() const { return m_moves; }

    // The side panels; opening one closes the others.
    void openDoc(const QString &num, const QString &taskId);
    void closeDoc();
    // The chat and the history of a row's task; nothing opens for a row without a task id.
    void openChat(const QString &num, const QString &taskId);
    void closeChat();
    void openHistory(const QString &num, const QString &taskId);
    void closeHistory();
    SupplyChatPanel *chatPanel() const { return m_chat; }
    void toggleSearch();
    void toggleReport();
    void toggleArrived();
    // Moves the side panel's edge by dx (to the left widens it), held within its limits.
    void dragPanelBy(int dx);
    int panelWidth() const;

    QCoro::Task<> load();
    // The list of a mode as the server holds it now, shown nowhere.
    static QCoro::Task<Api::Result<SupplyList>> fetchList(SupplyMode mode, QString reportBlock);
    QCoro::Task<> loadReport();
    QCoro::Task<> loadArrived();
    QCoro::Task<> loadDicts();
    QCoro::Task<> onRealtime();
    void applyFilters();
    // The number and priority columns made as wide as their widest cell: never narrower than they were.
    void widenWholeColumns();
    void showData();
    void recalcSelection();
    void rebuildSidePanel();
    void refreshChrome();
    void refreshSummary();
    void refreshBanner();
    void openReportList(const QString &title, const QString &block);
    void reindex();
    std::optional<SupplyGrid::Row> rowAt(const QModelIndex &proxyIndex) const;
    void activateRow(const QModelIndex &proxyIndex);

    // The side panel beside the grid; one at a time.
    enum class Panel { none, doc, search, report, arrived, chat, history };
    void switchPanel(Panel panel);

    const QString listTitle;   // the title of a read-only list
    const QString reportBlock; // the plan report's block a report list shows
    struct State;
    std::unique_ptr<State> s;
    DelayedReload *m_reload = nullptr;
    LoadGeneration m_listLoads;
    LoadGeneration m_reportLoads;
    LoadGeneration m_arrivedLoads;
    bool m_started = false;
    bool m_steppingCurrent = false; // an arrow key passed on to the grid with no row chosen

    LoadStatePage *m_body = nullptr;
    ArrivedBanner *m_banner = nullptr;
    SupplySummaryBar *m_summary = nullptr;
    QStackedWidget *m_gridStack = nullptr;
    QWidget *m_footRoom = nullptr; // under the grid, as high as the move outcome bar showing
    QTableView *m_view = nullptr;
    SupplyGridModel *m_model = nullptr;
    SupplyGridProxy *m_proxy = nullptr;
    QWidget *m_handle = nullptr;
    QWidget *m_side = nullptr;
    QWidget *m_sideContent = nullptr;
    SupplySearchPanel *m_search = nullptr;
    SupplyChatPanel *m_chat = nullptr;
    SupplyMoves *m_moves = nullptr;
    QPushButton *m_reportButton = nullptr;
    QPushButton *m_searchButton = nullptr;
};

/*
 * Shows one list of supply invoices as a sortable, searchable grid with a bar of sums and a side
 * panel, and reloads it on realtime changes. A list answer lands in State, showData hands its rows
 * to the model, and applyFilters then decides which rows the proxy shows and what they add up to.
 * State also names the one open side panel; code that changes it calls rebuildSidePanel afterwards
 * to bring the widgets in line. Reads are coroutines that can outlast the screen, so they check a
 * QPointer after each wait before touching it.
 */
#include "procurement/supply_screen.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/currency.h"
#include "core/records/dict_api.h"
#include "core/records/supplier_index.h"
#include "core/ui/app_bell.h"
#include "core/ui/busy_bar.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/keys/first_stop.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "procurement/doc_panel.h"
#include "procurement/supply_api.h"
#include "procurement/supply_banner.h"
#include "procurement/supply_chat_panel.h"
#include "procurement/supply_grid_delegate.h"
#include "procurement/supply_grid_model.h"
#include "procurement/supply_grid_rows.h"
#include "procurement/supply_history_panel.h"
#include "procurement/supply_menu.h"
#include "procurement/supply_moves.h"
#include "procurement/supply_panels.h"
#include "procurement/supply_search.h"
#include "procurement/supply_search_panel.h"
#include "procurement/supply_summary.h"
#include "shared/money_in_currency.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBarHeight = 56;
constexpr int kHandleWidth = 6;
// The width before any drag; dragPanelBy later keeps it between kPanelMin and kPanelMax.
constexpr int kPanelStartWidth = 460;
constexpr int kRowHeight = 30;

const auto kLoadFailed = u"Не удалось загрузить данные."_s;
const auto kDash = u"—"_s;

// The 6 px strip between the grid and the side panel; dragging it moves the panel's edge.
class PanelHandle : public QWidget
{
public:
    // The callback gets the horizontal step in pixels since the previous move, not the distance
    // from the press. It is called without a test for emptiness, so a real function must be
    // passed.
    PanelHandle(std::function<void(int)> dragged, QWidget *parent)
        : QWidget(parent), m_dragged(std::move(dragged))
    {
        setObjectName(u"panelHandle"_s);
        setFixedWidth(kHandleWidth);
        setCursor(Qt::SplitHCursor);
    }

protected:
    // Global coordinates are used because the handle itself moves while the panel is resized; a
    // position relative to the handle would shift under a pointer that stands still.
    void mousePressEvent(QMouseEvent *event) override { m_last = event->globalPosition().toPoint().x(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const int x = event->globalPosition().toPoint().x();
        // Pressed at x 800 and moved to 790, then 785, this reports -10 and then -5: m_last
        // follows the pointer, so the steps add up to the whole drag.
        m_dragged(x - m_last);
        m_last = x;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::kBorder);
    }

private:
    std::function<void(int)> m_dragged;
    int m_last = 0;
};

// Tells whether a row has a number to act on: an empty number and the dash both count as none.
// Double click, Enter and the context menu go through this check, so such a row opens nothing.
bool openable(const QString &num)
{
    return !num.isEmpty() && num != kDash;
}

} // namespace

struct SupplyScreen::State
{
    // Keeps the rows of the last good answer when a later refresh fails, so hasValue() can be true
    // while the latest read has failed.
    ReadState<SupplyData> data;
    // The count and to-pay sum that recalcSelection last gave the summary bar. Both are zero while
    // nothing is selected, even if the grid has a current row.
    int selCount = 0;
    MoneyTotal selSum;
    // Signature of the rows last shown, compared by showData to tell a repeat from a changed list;
    // empty until the first answer.
    QString rowsSig;
    // Setting this alone changes nothing on screen; rebuildSidePanel must follow.
    Panel panel = Panel::none;
    // The invoice of the documents panel. closeDoc clears the pair, but another panel taking its
    // place leaves it as it was.
    QString docNum;
    QString docTaskId;
    // Shared by the panels and kept while none is open, so the next one opens at the width last
    // dragged to.
    int panelWidth = kPanelStartWidth;
    QString historyNum;
    QString historyTaskId;
    ReadState<PlanReport> report;
    // Once read, an empty list is none arrived.
    ReadState<QList<ArrivedUnpaidRow>> arrived;
    SearchDicts dicts;

    // Per load: each row's compared texts, and what the search lets through with its sums.
    std::vector<SupplySearch::RowIndex> index;
    // One flag per row of data, in the order the server sent them, not in the order the grid is
    // sorted.
    std::vector<bool> visible;
    int visibleCount = 0;
    // Amounts are added as plain numbers whatever their currency; mixed is set when a visible row
    // is in a foreign one, so the summary can tell.
    MoneyTotal visibleToPay;
    MoneyTotal visibleTotal;
    bool mixed = false;

    const QList<ArrivedUnpaidRow> &arrivedRows() const
    {
        // The function returns a reference, so the empty list has to be static: a temporary would
        // be gone before the caller read it.
        static const QList<ArrivedUnpaidRow> none;
        return arrived.hasValue() ? arrived.value() : none;
    }
    // Why the check never read, else nothing: a failed refresh keeps the rows shown and says so apart.
    QString arrivedFailure() const
    {
        return arrived.stage() == ReadStatus::Stage::FailedFirst ? arrived.failure().words : QString();
    }
};

// Builds and connects the widgets but asks the server for nothing; the reads start in showEvent.
// The two calls at the end use the banner, the page, the search and chat panels and the handle, so
// they have to stay after all of these are made.
SupplyScreen::SupplyScreen(const QString &email, SupplyScreenOptions options, QWidget *parent)
    : QWidget(parent), email(email), canManage(options.canManage), mode(options.mode),
      listTitle(std::move(options.listTitle)), reportBlock(std::move(options.reportBlock)),
      s(std::make_unique<State>())
{
    setAutoFillBackground(true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Title bar: back, title, bell, "Отчёт", "Поиск".
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    markChrome(bar);
    bar->setStyleSheet(u"background:%1;"_s.arg(Theme::css(Theme::kSurface)));
    auto *barRow = new QHBoxLayout(bar);
    auto *back = new QToolButton(bar);
    back->setText(u"←"_s);
    back->setToolTip(u"Назад"_s);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        // A screen that sits in no navigator has nowhere to go back to, and the button then does
        // nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    auto *caption = plainLabel(title(), bar);
    caption->setObjectName(u"screenTitle"_s);
    caption->setFont(Theme::captionFont(18));
    barRow->addWidget(back);
    barRow->addWidget(caption, 1);
    barRow->addWidget(appBell(this));
    m_reportButton = new QPushButton(u"Отчёт"_s, bar);
    m_reportButton->setObjectName(u"reportButton"_s);
    m_reportButton->setFlat(true);
    // Other modes hide the button, so a list opened from a report card cannot open the report
    // again on top of itself.
    m_reportButton->setVisible(mode == SupplyMode::planOplat || mode == SupplyMode::approval);
    connect(m_reportButton, &QPushButton::clicked, this, &SupplyScreen::toggleReport);
    m_searchButton = new QPushButton(u"Поиск"_s, bar);
    m_searchButton->setObjectName(u"searchButton"_s);
    m_searchButton->setFlat(true);
    connect(m_searchButton, &QPushButton::clicked, this, &SupplyScreen::toggleSearch);
    barRow->addWidget(m_reportButton);
    barRow->addWidget(m_searchButton);
    root->addWidget(bar);

    auto *split = new QWidget(this);
    auto *splitRow = new QHBoxLayout(split);
    splitRow->setContentsMargins(0, 0, 0, 0);
    splitRow->setSpacing(0);
    auto *left = new QWidget(split);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    m_banner = new ArrivedBanner(this);
    connect(m_banner, &ArrivedBanner::clicked, this, [this] {
        // The banner's click has two meanings: while the check has never been read it tries again,
        // otherwise it opens or closes the panel of rows.
        if (!s->arrivedFailure().isEmpty())
            loadArrived();
        else
            toggleArrived();
    });
    m_summary = new SupplySummaryBar(left);
    m_summary->setObjectName(u"summaryBar"_s);
    m_gridStack = new QStackedWidget(left);

    m_model = new SupplyGridModel(hasDocs(), this);
    m_proxy = new SupplyGridProxy(this);
    m_proxy->setSourceModel(m_model);
    m_view = new QTableView(m_gridStack);
    m_view->setObjectName(u"supplyGrid"_s);
    m_view->setModel(m_proxy);
    m_view->setItemDelegate(new SupplyGridDelegate(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSortingEnabled(true);
    // Turning sorting on sorts at once by the header's current column. Column -1 undoes that, so
    // rows stay in the server's order until a header is clicked; the call must come after
    // setSortingEnabled.
    m_view->sortByColumn(-1, Qt::AscendingOrder);
    m_view->setWordWrap(false);
    m_view->setShowGrid(false);
    // The row colours are the delegate's: the style's own selection fill would cover them.
    m_view->setStyleSheet(u"QTableView{selection-background-color:transparent;}"_s);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setHighlightSections(false);
    // Starting widths only: the user can drag them, and widenWholeColumns may widen two of the
    // columns after a load.
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_view->setColumnWidth(column, m_model->column(column).width);
    m_view->installEventFilter(this);
    connect(m_view, &QTableView::doubleClicked, this, &SupplyScreen::activateRow);
    connect(m_view, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_view->indexAt(pos);
        const auto row = rowAt(index);
        // A right click on the empty area or on a row without a number opens no menu.
        if (!row || !openable(SupplyGrid::numOfRow(*row)))
            return;
        const QPoint global = m_view->viewport()->mapToGlobal(pos);
        // Sent before the menu is built, so a listener hears of the click even when no menu item
        // applies to the row.
        Q_EMIT rowMenuRequested(global, SupplyGrid::numOfRow(*row));
        showContextMenu(global, index);
    });
    // The press of a right click must not select the clicked row: the menu first judges the selection as it
    // stands, and marks the row itself when it acts on that row alone.
    m_view->viewport()->installEventFilter(this);
    // Has to come after setModel, which gives the view a new selection model. Both signals are
    // needed: a current row outside the selection counts as chosen too, so moving it can change
    // the sums with no change of selection.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SupplyScreen::recalcSelection);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SupplyScreen::recalcSelection);
    auto *empty =
        new QLabel(hasDocs() ? u"В колонке пока нет счетов."_s : u"Заказов в работе нет."_s, m_gridStack);
    empty->setObjectName(u"emptyText"_s);
    empty->setAlignment(Qt::AlignCenter);
    setTextColor(empty, Theme::kTextSecondary);
    // The order fixes the page numbers showData uses: 0 is the grid, 1 the empty text.
    m_gridStack->addWidget(m_view);
    m_gridStack->addWidget(empty);
    leftColumn->addWidget(m_banner);
    leftColumn->addWidget(m_summary);
    leftColumn->addWidget(m_gridStack, 1);
    // Empty space under the grid whose height SupplyMoves sets through the callback below; a
    // height of 0 hides it.
    m_footRoom = new QWidget(left);
    m_footRoom->hide();
    leftColumn->addWidget(m_footRoom);

    m_handle = new PanelHandle([this](int dx) { dragPanelBy(dx); }, split);
    m_side = new QWidget(split);
    m_side->setObjectName(u"sidePanel"_s);
    m_side->setStyleSheet(u"QWidget#sidePanel{background:%1;}"_s.arg(Theme::css(Theme::kSurface)));
    auto *sideColumn = new QVBoxLayout(m_side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    // Made once and only hidden when closed, so the typed filters survive and applyFilters goes on
    // using them while the panel is out of sight.
    m_search = new SupplySearchPanel(m_side);
    sideColumn->addWidget(m_search);
    m_chat = new SupplyChatPanel(email, canManageRows(), m_side);
    m_chat->setVisible(false);
    sideColumn->addWidget(m_chat);
    connect(m_chat, &SupplyChatPanel::closeRequested, this, &SupplyScreen::closeChat);
    // The fetch callback holds its own copies of mode and block, and the foot room is held through
    // a QPointer, so neither depends on the screen or the widget still being there when called.
    m_moves = new SupplyMoves({this, email, [this] { load(); },
                               [footRoom = QPointer(m_footRoom)](int height) {
                                   if (footRoom) {
                                       footRoom->setFixedHeight(height);
                                       footRoom->setVisible(height > 0);
                                   }
                               },
                               [mode = mode, block = reportBlock] { return fetchList(mode, block); }},
                              this);
    connect(m_search, &SupplySearchPanel::changed, this, &SupplyScreen::applyFilters);
    connect(m_search, &SupplySearchPanel::closeRequested, this, &SupplyScreen::toggleSearch);
    splitRow->addWidget(left, 1);
    splitRow->addWidget(m_handle);
    splitRow->addWidget(m_side);

    m_body = new LoadStatePage(split,
                               {.busy = [](QWidget *parent) { return busyBar(160, parent); },
                                .failedName = u"loadError"_s,
                                .retryText = u"Повторить"_s},
                               this);
    connect(m_body, &LoadStatePage::retryRequested, this, [this] {
        // load() does not mark the read as asked, so the retry does it here and redraws before the
        // answer comes. An ordinary reload skips this and leaves the page as it is until its
        // answer arrives.
        s->data.asked();
        refreshChrome();
        load();
    });
    root->addWidget(m_body, 1);

    // Only prepared here; the revisions it listens to are attached in showEvent, after the first
    // load has been started.
    m_reload = new DelayedReload(this, [this] { return onRealtime(); });
    refreshChrome();
    rebuildSidePanel();
}

// Defined here because State is complete only in this file, and destroying the unique_ptr needs
// the complete type.
SupplyScreen::~SupplyScreen() = default;

bool SupplyScreen::isList() const
{
    return isListMode(mode);
}

// The three main modes have fixed titles; other lists show the title they were opened with.
QString SupplyScreen::title() const
{
    switch (mode) {
    case SupplyMode::planOplat:
        return u"План оплат"_s;
    case SupplyMode::approval:
        return u"Согласование оплат"_s;
    case SupplyMode::payments:
        return u"Оплаты"_s;
    default:
        return listTitle;
    }
}

// False for a single case, the report list of block vRabote. Its rows then open no documents on
// double click or Enter, and the empty text speaks of orders instead of invoices.
bool SupplyScreen::hasDocs() const
{
    return !(mode == SupplyMode::reportList && reportBlock == u"vRabote");
}

// In these modes the documents panel is given the task id as well as the number; rebuildSidePanel
// widens this to tasks whose id starts with "quilmo_".
bool SupplyScreen::filesByTaskId() const
{
    return mode == SupplyMode::approval || mode == SupplyMode::payments || mode == SupplyMode::reportList;
}

// The right to manage has no effect in the list modes, which stay read-only for the chat panel and
// the menu alike.
bool SupplyScreen::canManageRows() const
{
    return canManage && !isList();
}

int SupplyScreen::panelWidth() const
{
    return s->panelWidth;
}

void SupplyScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget is shown again each time the user returns to it, so the flag keeps the first reads
    // and the watches from being set up twice.
    if (m_started)
        return;
    m_started = true;
    // Not awaited, so the list, the dictionaries and the arrived check are read side by side.
    load();
    m_reload->watch(Realtime::supplyRev);
    m_reload->watch(Realtime::deskRev);
    loadDicts();
    if (mode == SupplyMode::planOplat)
        loadArrived();
}

// Reads one after another, testing self again after each wait because the screen may be closed in
// between. The report is read again only while its panel is open, the arrived rows only in the
// mode that has the banner.
QCoro::Task<> SupplyScreen::onRealtime()
{
    QPointer self(this);
    co_await load();
    if (self && s->panel == Panel::report)
        co_await loadReport();
    if (self && mode == SupplyMode::planOplat)
        co_await loadArrived();
}

// Parameters are taken by value: the coroutine is suspended during the request, and a reference
// could outlive what it points to. The approval and finance lists share one request.
QCoro::Task<Api::Result<SupplyList>> SupplyScreen::fetchList(SupplyMode mode, QString reportBlock)
{
    switch (mode) {
    case SupplyMode::reportList:
        co_return co_await ApiClient::fetchReportList(reportBlock);
    case SupplyMode::paidList:
        co_return co_await ApiClient::fetchPaid();
    case SupplyMode::sentList:
        co_return co_await ApiClient::fetchSentToday();
    case SupplyMode::reworkList:
        co_return co_await ApiClient::fetchRework();
    case SupplyMode::payments:
        co_return co_await ApiClient::fetchPayments();
    case SupplyMode::approval:
    case SupplyMode::financeList:
        co_return co_await ApiClient::fetchFinance();
    case SupplyMode::planOplat:
        co_return co_await ApiClient::fetchPlanOplat();
    }
    // Reached only by a value outside the cases above. The switch has no default label, so the
    // compiler can still warn when a new mode is left out.
    co_return co_await ApiClient::fetchPlanOplat();
}

QCoro::Task<> SupplyScreen::load()
{
    QPointer self(this);
    const auto ticket = m_listLoads.take();
    Api::Result<SupplyList> result = co_await fetchList(mode, reportBlock);
    // An older answer that arrives after a newer one must not put an outdated list back on screen.
    if (!self || !m_listLoads.isLatest(ticket))
        co_return;
    // A refresh that failed keeps the grid and its sums that were read, and says so.
    const bool refreshFailed = !result && s->data.hasValue();
    // refreshFailed has to be worked out before this line, because take() uses up the result and
    // changes the state it is judged by.
    s->data.take(std::move(result).map([](SupplyList list) {
        return SupplyData{list.taskCount, std::move(list.items)};
    }));
    // Three outcomes: a failed refresh is announced over the old rows, a good answer is shown, and
    // a failed first read does neither, leaving refreshChrome to put up the error page.
    if (refreshFailed)
        showRefreshFailed(this, s->data.failure().kind);
    else if (!s->data.failed())
        showData();
    refreshChrome();
}

QCoro::Task<> SupplyScreen::loadReport()
{
    QPointer self(this);
    const auto ticket = m_reportLoads.take();
    s->report.asked();
    auto result = co_await ApiClient::fetchPlanReport();
    if (!self || !m_reportLoads.isLatest(ticket))
        co_return;
    // A report shown stays over a refresh that failed, which is said.
    const bool refreshFailed = !result && s->report.hasValue();
    s->report.take(std::move(result));
    if (refreshFailed)
        showRefreshFailed(this, s->report.failure().kind);
    rebuildSidePanel();
}

// Serves both the banner and the arrived panel. The banner is refreshed after every accepted
// answer, the panel is rebuilt only if it is the one open.
QCoro::Task<> SupplyScreen::loadArrived()
{
    QPointer self(this);
    const auto ticket = m_arrivedLoads.take();
    s->arrived.asked();
    auto result = co_await ApiClient::fetchArrivedUnpaid();
    if (!self || !m_arrivedLoads.isLatest(ticket))
        co_return;
    // The rows shown stay over a refresh that failed, which is said.
    const bool refreshFailed = !result && s->arrived.hasValue();
    s->arrived.take(std::move(result));
    if (refreshFailed)
        showRefreshFailed(this, s->arrived.failure().kind);
    refreshBanner();
    if (s->panel == Panel::arrived)
        rebuildSidePanel();
}

QCoro::Task<> SupplyScreen::loadDicts()
{
    QPointer self(this);
    const Api::Result<SearchDicts> read = co_await ApiClient::fetchDicts();
    if (!self)
        co_return;
    // Left unsaid on purpose: the dictionaries only suggest values to the search panel's fields, which search
    // by the text typed without them.
    const SearchDicts dicts = read ? *read : SearchDicts{};
    // Awaited before the new dictionaries are used, so that reindex below looks up suppliers after
    // the INNs have been reloaded.
    co_await ApiClient::reloadSupplierInn();
    if (!self)
        co_return;
    s->dicts = dicts;
    m_search->setDicts(dicts);
    // The supplier INNs are known now: the supplier and INN filters compare against them.
    reindex();
    applyFilters();
}

// Prepares the texts that the search compares, entry i belonging to row i of the data. It must run
// again whenever the rows or the supplier INNs change, and before applyFilters, which pairs the
// two by position. Without a list the index stays empty.
void SupplyScreen::reindex()
{
    s->index.clear();
    if (!s->data.hasValue())
        return;
    s->index.reserve(size_t(s->data->rows.size()));
    QHash<QString, QString> innBySupplier; // one lookup per distinct supplier
    SupplySearch::YmdMemo days;
    for (const SupplyRow &row : s->data->rows) {
        // With 500 rows from 20 suppliers supplierInn is called 20 times, as later rows find their
        // answer in the hash.
        auto it = innBySupplier.find(row.postavshchik);
        if (it == innBySupplier.end())
            it = innBySupplier.insert(row.postavshchik, ApiClient::supplierInn(row.postavshchik));
        s->index.push_back(SupplySearch::indexRow(row, *it, days));
    }
}

// Puts a fresh answer on screen; data must hold a value. The steps depend on each other: the
// selection is noted before the model changes, the filters run on the new rows, and the selection
// is restored last, when the proxy already shows what the search lets through.
void SupplyScreen::showData()
{
    const QList<SupplyRow> &rows = s->data->rows;
    const QString sig = SupplyGrid::computeRowsSig(rows);
    // The empty test keeps the first answer from passing for a repeat of an earlier one.
    const bool sameRows = !s->rowsSig.isEmpty() && sig == s->rowsSig;
    s->rowsSig = sig;
    reindex();

    // A reload with other rows resets the model: keep the selection, the current row and the scroll by task.
    QSet<QString> selectedIds;
    QString currentId;
    const int scroll = m_view->verticalScrollBar()->value();
    if (!sameRows) {
        // effectiveSelectedRows also returns a current row when nothing is selected. The
        // hasSelection test keeps that row out, so it does not come back from a reload as a
        // selected one.
        for (const SupplyGrid::Row &row : effectiveSelectedRows())
            if (m_view->selectionModel()->hasSelection())
                selectedIds.insert(row.taskId);
        if (const auto current = rowAt(m_view->currentIndex()))
            currentId = current->taskId;
    }
    m_model->setRows(SupplyGrid::buildGridRows(rows), sameRows);
    applyFilters();
    widenWholeColumns();
    // The empty text depends on what the server sent: a search that hides every row still shows
    // the grid, with no rows in it.
    m_gridStack->setCurrentIndex(rows.isEmpty() ? 1 : 0);
    // With unchanged rows nothing was noted, so there is nothing to restore. The scroll position
    // is put back only along with a selection or a current row.
    if (sameRows || (selectedIds.isEmpty() && currentId.isEmpty()))
        return;
    QItemSelection selection;
    QModelIndex current;
    const int lastColumn = m_proxy->columnCount() - 1;
    // Goes through the proxy's rows, so tasks that are gone or hidden by the search are dropped:
    // with A and C selected before and B, C, D showing now, only C is selected again.
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QString &id = m_model->rows().at(m_proxy->mapToSource(m_proxy->index(r, 0)).row()).taskId;
        if (selectedIds.contains(id))
            selection.select(m_proxy->index(r, 0), m_proxy->index(r, lastColumn));
        // Takes the first match, should a task id occur twice.
        if (!current.isValid() && !currentId.isEmpty() && id == currentId)
            current = m_proxy->index(r, 0);
    }
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // replaces as a whole.
    if (current.isValid())
        m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Comes last because setting the current index can itself scroll the view.
    m_view->verticalScrollBar()->setValue(scroll);
}

// Makes the num and prioritet columns wide enough for the longest cell the proxy shows. It starts
// from the present width and only grows: at 90 with hints of 84, 120 and 110 the column becomes
// 120, and one the user has made wider stays so. Columns are found by key, so reordering the
// model's columns does not break it.
void SupplyScreen::widenWholeColumns()
{
    QStyleOptionViewItem option;
    option.initFrom(m_view);
    option.font = m_view->font();
    QAbstractItemDelegate *delegate = m_view->itemDelegate();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const QString &key = m_model->column(column).key;
        if (key != u"num" && key != u"prioritet")
            continue;
        int width = m_view->columnWidth(column);
        for (int row = 0; row < m_proxy->rowCount(); ++row)
            width = std::max(width, delegate->sizeHint(option, m_proxy->index(row, column)).width());
        m_view->setColumnWidth(column, width);
    }
}

// Recomputes from nothing which rows the search lets through, with their count and sums. For three
// rows to pay 100, 250 and 40 with the second filtered out, the flags are true, false, true, the
// count 2 and the sum to pay 140. It runs after each load, each filter change and once the
// dictionaries are read.
void SupplyScreen::applyFilters()
{
    const QList<SupplyRow> rows = s->data.hasValue() ? s->data->rows : QList<SupplyRow>{};
    const SupplySearch::Matcher matcher(m_search->filters());
    s->visible.assign(size_t(rows.size()), true);
    s->visibleCount = 0;
    s->visibleToPay = {};
    s->visibleTotal = {};
    s->mixed = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SupplyRow &row = rows[i];
        // Without filters each row passes and the index is not consulted. With filters, a row that
        // has no index entry is treated as not matching, so the vector is never read past its end.
        const bool shown =
            matcher.isEmpty() || (size_t(i) < s->index.size() && matcher.matches(row, s->index[size_t(i)]));
        s->visible[size_t(i)] = shown;
        if (!shown)
            continue;
        ++s->visibleCount;
        s->visibleToPay.add(row.summaKOplate);
        s->visibleTotal.add(row.summaScheta);
        s->mixed = s->mixed || Currency::isForeign(row.currency);
    }
    // Set before the selection is recounted, because hiding rows can take them out of the
    // selection.
    m_proxy->setVisible(s->visible);
    m_search->setFound(s->visibleCount);
    recalcSelection();
    // Called even though recalcSelection may have done it: that one returns early when the
    // selection is unchanged, while the visible count and sums may still be new.
    refreshSummary();
}

// Gives the rows that pass the search in the server's order, whatever column the grid is sorted
// by.
QList<SupplyRow> SupplyScreen::visibleRows() const
{
    QList<SupplyRow> shown;
    if (!s->data.hasValue())
        return shown;
    for (qsizetype i = 0; i < s->data->rows.size(); ++i)
        if (size_t(i) >= s->visible.size() || s->visible[size_t(i)])
            shown << s->data->rows[i];
    return shown;
}

// Turns an index of the sorted and filtered view into its model row. An invalid index gives
// nullopt, so results of indexAt and currentIndex can be passed straight in; the row is a copy and
// stays usable after the model is reset.
std::optional<SupplyGrid::Row> SupplyScreen::rowAt(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return std::nullopt;
    const int source = m_proxy->mapToSource(proxyIndex).row();
    if (source < 0 || source >= m_model->rows().size())
        return std::nullopt;
    return m_model->rows().at(source);
}

// The rows an action applies to: the selected ones from top to bottom, then the current row if it
// stands outside the selection. Rows 5 and 2 selected with row 7 current give 2, 5, 7.
QList<SupplyGrid::Row> SupplyScreen::effectiveSelectedRows() const
{
    QList<SupplyGrid::Row> rows;
    QModelIndexList selected = m_view->selectionModel()->selectedRows();
    // The selection model lists rows in no promised order, so they are sorted by their place on
    // screen.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : selected)
        if (const auto row = rowAt(index))
            rows << *row;
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && !m_view->selectionModel()->isRowSelected(current.row(), {}))
        if (const auto row = rowAt(current))
            rows << *row;
    return rows;
}

// Rows without a number are left out here and rows without a task id in selectedTaskIds, so the
// two lists can differ in length and must not be paired by position.
QStringList SupplyScreen::selectedNums() const
{
    QStringList nums;
    for (const SupplyGrid::Row &row : effectiveSelectedRows())
        if (const QString num = SupplyGrid::numOfRow(row); openable(num))
            nums << num;
    return nums;
}

QStringList SupplyScreen::selectedTaskIds() const
{
    QStringList ids;
    for (const SupplyGrid::Row &row : effectiveSelectedRows())
        if (!row.taskId.isEmpty())
            ids << row.taskId;
    return ids;
}

void SupplyScreen::recalcSelection()
{
    // Done before the early returns: the delegate colours the rows, and a move of the current row
    // needs repainting even when count and sum stay the same.
    m_view->viewport()->update();
    if (m_view->selectionModel()->hasSelection()) {
        const QList<SupplyGrid::Row> rows = effectiveSelectedRows();
        MoneyTotal sum;
        for (const SupplyGrid::Row &row : rows)
            sum.add(row.summaKOplate);
        // Skips the redraw when nothing visible would change, as when one selected row of 500
        // gives way to another of 500. The unread figure is compared too, since an amount that
        // could not be read may leave count and sum equal.
        if (int(rows.size()) == s->selCount && sum.sum() == s->selSum.sum() &&
            sum.unread() == s->selSum.unread())
            return;
        s->selCount = int(rows.size());
        s->selSum = sum;
    } else if (s->selCount != 0) {
        s->selCount = 0;
        s->selSum = {};
    } else {
        return;
    }
    refreshSummary();
}

void SupplyScreen::activateRow(const QModelIndex &proxyIndex)
{
    if (!hasDocs())
        return;
    if (const auto row = rowAt(proxyIndex); row && openable(SupplyGrid::numOfRow(*row)))
        openDoc(SupplyGrid::numOfRow(*row), row->taskId);
}

// Watches two objects: on the viewport it holds back right-button presses, on the grid itself it
// handles arrows and Enter. Whatever it does not take goes on to the view.
bool SupplyScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The context menu arrives as an event of its own, so it still opens although the button
    // events stop here.
    if (watched == m_view->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *press = static_cast<QKeyEvent *>(event);
        const int key = press->key();
        // The arrows move the current cell and choose no row: a choice is a click, Shift or Ctrl with them.
        const bool step = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
                          key == Qt::Key_Right || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
                          key == Qt::Key_Home || key == Qt::Key_End;
        // Arrow keys carry the keypad modifier on some platforms, so it is masked out before
        // testing for none. The flag marks the event sent below, which passes through this same
        // filter and must then reach the view instead of being caught again.
        if (step && !m_steppingCurrent && (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const QAbstractItemView::SelectionMode mode = m_view->selectionMode();
            m_steppingCurrent = true;
            // With selection switched off the view's own key handling moves the current cell and
            // selects nothing; the previous mode is put back straight after.
            m_view->setSelectionMode(QAbstractItemView::NoSelection);
            QCoreApplication::sendEvent(m_view, event);
            m_view->setSelectionMode(mode);
            m_steppingCurrent = false;
            return true;
        }
        // Enter on a row without a number is not taken and goes on to the view.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && hasDocs()) {
            const auto row = rowAt(m_view->currentIndex());
            if (row && openable(SupplyGrid::numOfRow(*row))) {
                openDoc(SupplyGrid::numOfRow(*row), row->taskId);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The number and id are stored first because rebuildSidePanel reads them from State. If the
// documents panel is already open it is given the new task instead of being built again.
void SupplyScreen::openDoc(const QString &num, const QString &taskId)
{
    s->docNum = num;
    s->docTaskId = taskId;
    switchPanel(Panel::doc);
    rebuildSidePanel();
}

// Changes the state only; the caller still has to call rebuildSidePanel.
void SupplyScreen::switchPanel(Panel panel)
{
    // The chat giving way to another panel lets go of its task.
    if (s->panel == Panel::chat && panel != Panel::chat)
        m_chat->hideForOther();
    s->panel = panel;
}

// Matches either of a row's two numbers and returns the first hit in the server's order, or an
// empty string when no loaded row has the number.
QString SupplyScreen::taskIdByNum(const QString &num) const
{
    if (!s->data.hasValue())
        return {};
    for (const SupplyRow &row : s->data->rows)
        if (row.idTaskCommon == num || row.quilmoNum == num)
            return row.taskId;
    return {};
}

// Describes each loaded invoice whose number is among the targets. It searches the whole model,
// not just the chosen or visible rows, so when two invoices share number 15 a single target 15
// gives two lines.
QList<ReachedInvoice> SupplyScreen::invoicesNumbered(const QList<MoveTarget> &targets) const
{
    QStringList nums;
    for (const MoveTarget &target : targets)
        nums << target.num;
    QList<ReachedInvoice> reached;
    for (const SupplyGrid::Row &row : m_model->rows()) {
        const QString num = SupplyGrid::numOfRow(row);
        if (!nums.contains(num))
            continue;
        QString line = num;
        // A createdAt of 0 stands for no date here, and the line then goes without one.
        if (row.createdAt != 0)
            line += u" от "_s + SupplySearch::date(row.createdAt);
        if (!row.postavshchik.isEmpty())
            line += u" · "_s + isolated(row.postavshchik);
        line += u" · "_s + moneyIn(row.summaKOplate, row.currency);
        reached << ReachedInvoice{row.taskId, line};
    }
    return reached;
}

QMenu *SupplyScreen::showContextMenu(const QPoint &globalPos, const QModelIndex &proxyIndex)
{
    const auto clicked = rowAt(proxyIndex);
    if (!clicked)
        return nullptr;
    const QString num = SupplyGrid::numOfRow(*clicked);
    if (!openable(num))
        return nullptr;
    // A right click inside the selection acts on all of it, elsewhere on the clicked row alone; every target
    // keeps its own row's task id, as two invoices may share one number.
    const bool inSelection = m_view->selectionModel()->isRowSelected(proxyIndex.row(), {}) ||
                             proxyIndex.row() == m_view->currentIndex().row();
    // Collected before the clicked row is marked below, since marking replaces the selection these
    // rows come from.
    const QList<SupplyGrid::Row> rows = inSelection ? effectiveSelectedRows() : QList{*clicked};
    // The row acted on is the one marked: a click beside the selection (or with none) makes the clicked row
    // the current, selected one, so that the current-cell frame does not stay on another invoice.
    if (!inSelection || !m_view->selectionModel()->hasSelection())
        m_view->selectionModel()->setCurrentIndex(proxyIndex, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    // Numbers and task ids are gathered apart, as a row may lack either. Three rows numbered 12,
    // dash and 14, all with task ids, give two targets and three ids, and the menu gets both
    // counts.
    QList<MoveTarget> targets;
    QStringList ids;
    for (const SupplyGrid::Row &row : std::as_const(rows)) {
        if (const QString rowNum = SupplyGrid::numOfRow(row); openable(rowNum))
            targets << MoveTarget{rowNum, row.taskId};
        if (!row.taskId.isEmpty())
            ids << row.taskId;
    }
    const QList<SupplyMenu::Item> items = SupplyMenu::items({.mode = mode,
                                                             .hasDocs = hasDocs(),
                                                             .canManageRows = canManageRows(),
                                                             .numCount = int(targets.size()),
                                                             .taskCount = int(ids.size())});
    if (items.isEmpty())
        return nullptr;
    QMenu *menu = SupplyMenu::build(items, this);
    const QString taskId = clicked->taskId;
    // Copies are captured because popup() returns at once: a reload can change the model while the
    // menu is open, and the action must still apply to the rows it was opened for.
    connect(menu, &QMenu::triggered, this, [this, num, taskId, targets, ids](QAction *action) {
        // Viewing, chat and history concern the clicked row even when several are selected. Order,
        // move to pay and rework take the numbered targets; the payment and finance steps take
        // task ids.
        switch (action->data().value<SupplyMenu::Action>()) {
        case SupplyMenu::Action::viewInvoice:
            openDoc(num, taskId);
            break;
        case SupplyMenu::Action::setOrder:
            m_moves->askOchorodnost(targets, invoicesNumbered(targets));
            break;
        case SupplyMenu::Action::moveToPay:
            m_moves->confirmMoveToPay(targets);
            break;
        case SupplyMenu::Action::returnToRework:
            m_moves->askReworkReason(targets);
            break;
        case SupplyMenu::Action::paymentDone:
            m_moves->confirmPaymentDone(ids);
            break;
        case SupplyMenu::Action::paymentReturn:
            m_moves->askPaymentReturnReason(ids);
            break;
        case SupplyMenu::Action::financeApprove:
            m_moves->confirmFinanceApprove(ids);
            break;
        case SupplyMenu::Action::financeRework:
            m_moves->askFinanceReworkReason(ids);
            break;
        case SupplyMenu::Action::openChat:
            openChat(num, taskId);
            break;
        case SupplyMenu::Action::openHistory:
            openHistory(num, taskId);
            break;
        }
    });
    menu->popup(globalPos);
    return menu;
}

// A row without a task id has no chat to open. The panel is brought into view first and given its
// task after that.
void SupplyScreen::openChat(const QString &num, const QString &taskId)
{
    if (taskId.isEmpty())
        return;
    switchPanel(Panel::chat);
    rebuildSidePanel();
    m_chat->open(num, taskId);
}

// Sets the state directly instead of through switchPanel, which would also call hideForOther
// although close() follows here. If another panel is open by now it stays open.
void SupplyScreen::closeChat()
{
    if (s->panel == Panel::chat)
        s->panel = Panel::none;
    m_chat->close();
    rebuildSidePanel();
}

void SupplyScreen::openHistory(const QString &num, const QString &taskId)
{
    if (taskId.isEmpty())
        return;
    switchPanel(Panel::history);
    // rebuildSidePanel keeps an existing history panel, so without this a second invoice would go
    // on showing the first one's history.
    delete m_sideContent; // opening the history again loads it again
    m_sideContent = nullptr;
    s->historyNum = num;
    s->historyTaskId = taskId;
    rebuildSidePanel();
}

void SupplyScreen::closeHistory()
{
    if (s->panel == Panel::history)
        s->panel = Panel::none;
    s->historyNum.clear();
    s->historyTaskId.clear();
    rebuildSidePanel();
}

// Closes the side area only if the documents are what it shows, then forgets the invoice either
// way.
void SupplyScreen::closeDoc()
{
    if (s->panel == Panel::doc)
        s->panel = Panel::none;
    s->docNum.clear();
    s->docTaskId.clear();
    rebuildSidePanel();
}

// Closing only hides the search: its filters stay in force. Focus is given after the rebuild, once
// the panel is visible.
void SupplyScreen::toggleSearch()
{
    switchPanel(s->panel == Panel::search ? Panel::none : Panel::search);
    rebuildSidePanel();
    if (s->panel == Panel::search)
        m_search->setFocus();
}

// Opening draws what was last read right away and then asks for a new report; closing asks for
// nothing.
void SupplyScreen::toggleReport()
{
    switchPanel(s->panel == Panel::report ? Panel::none : Panel::report);
    rebuildSidePanel();
    if (s->panel == Panel::report)
        loadReport();
}

void SupplyScreen::toggleArrived()
{
    switchPanel(s->panel == Panel::arrived ? Panel::none : Panel::arrived);
    rebuildSidePanel();
    refreshBanner();
    if (s->panel == Panel::arrived)
        loadArrived();
}

// The panel lies to the right of its handle, so a move to the left widens it: from 460, a dx of
// -20 gives 480 and a dx of 30 gives 430, as long as the limits allow.
void SupplyScreen::dragPanelBy(int dx)
{
    s->panelWidth = std::clamp(s->panelWidth - dx, kPanelMin, kPanelMax);
    m_side->setFixedWidth(s->panelWidth);
}

// Opens the list behind a report card as another screen of this same class. The block chooses
// which list is fetched and whether its rows have documents; without a navigator no screen is
// created.
void SupplyScreen::openReportList(const QString &title, const QString &block)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new SupplyScreen(email, {.mode = SupplyMode::reportList,
                                                 .canManage = canManage,
                                                 .listTitle = title,
                                                 .reportBlock = block}));
}

// Brings the side area in line with s->panel. The search and chat widgets are only shown or
// hidden, an open documents or history panel is kept, and other content is deleted and built again
// from State. It is also called when a new report or arrived answer comes in, to redraw the panel.
void SupplyScreen::rebuildSidePanel()
{
    const bool open = s->panel != Panel::none;
    m_handle->setVisible(open);
    m_side->setVisible(open);
    m_side->setFixedWidth(s->panelWidth);
    m_search->setVisible(false);
    m_chat->setVisible(s->panel == Panel::chat);
    // In the payment plan, task "quilmo_15" passes its id to the documents panel, while a task
    // with another prefix passes an empty id and is known by its number alone.
    const bool byId = filesByTaskId() || s->docTaskId.startsWith(u"quilmo_");
    const QString docTaskId = byId ? s->docTaskId : QString();
    // The open documents panel takes another task in place: it starts over at that task's first file.
    if (auto *docs = qobject_cast<DocPanel *>(m_sideContent); docs && s->panel == Panel::doc) {
        docs->setTask(s->docNum, docTaskId);
        refreshChrome();
        return;
    }
    // The history is loaded once per opening: a redraw for another reason keeps it.
    if (auto *history = qobject_cast<SupplyHistoryPanel *>(m_sideContent);
        history && s->panel == Panel::history) {
        refreshChrome();
        return;
    }
    delete m_sideContent;
    m_sideContent = nullptr;
    switch (s->panel) {
    case Panel::none:
    case Panel::chat: // the chat panel lives with the screen: nothing to build
        break;
    case Panel::history:
        m_sideContent = new SupplyHistoryPanel(
            s->historyNum, s->historyTaskId, [this] { closeHistory(); }, m_side);
        break;
    case Panel::arrived:
        // Gets the whole read state and not just the rows, so the panel can tell a read under way
        // or failed from an empty list.
        m_sideContent = buildArrivedPanel(s->arrived,
                                          {[this] { loadArrived(); },
                                           [this] {
                                               switchPanel(Panel::none);
                                               rebuildSidePanel();
                                               refreshBanner();
                                           }},
                                          m_side);
        break;
    case Panel::report:
        m_sideContent = buildReportPanel(
            s->report,
            {[this] { loadReport(); },
             [this] {
                 switchPanel(Panel::none);
                 rebuildSidePanel();
             },
             [this](const QString &title, const QString &block) { openReportList(title, block); }},
            m_side);
        break;
    case Panel::search:
        m_search->setVisible(true);
        break;
    case Panel::doc:
        m_sideContent = new DocPanel(
            s->docNum, docTaskId, [this] { closeDoc(); }, m_side);
        break;
    }
    // Stays null when no panel is open and for search and chat, whose widgets are already in the
    // layout.
    if (m_sideContent)
        m_side->layout()->addWidget(m_sideContent);
    refreshChrome();
}

// Picks the page for the state of the list read, then updates the two bar buttons and the banner.
// It starts no reads, so it can be called after any change of state.
void SupplyScreen::refreshChrome()
{
    switch (s->data.stage()) {
    case ReadStatus::Stage::Reading:
        m_body->showLoading();
        break;
    case ReadStatus::Stage::FailedFirst:
        // The grids' own words, and under them what became of the read: no answer, an error, an answer that
        // did not read.
        m_body->showFailed(kLoadFailed + u'\n' + failedReadTitle(s->data.failure().kind) + u'.');
        break;
    // A failed refresh still has rows to show, so it keeps the grid; the failure itself was
    // announced by load().
    case ReadStatus::Stage::Shown:
    case ReadStatus::Stage::FailedRefresh:
        m_body->showContent();
        break;
    }
    // An open panel's button in bold red; a closed one back to the bar's own text.
    const auto tint = [](QPushButton *button, bool open) {
        if (open) {
            button->setFont(Theme::bodyFont(14, QFont::Bold));
            setTextColor(button, Theme::kAccent);
        } else {
            // A default font and palette set nothing of their own, so the button takes its look
            // from its parent again.
            button->setFont(QFont());
            button->setPalette(QPalette());
        }
    };
    tint(m_reportButton, s->panel == Panel::report);
    tint(m_searchButton, s->panel == Panel::search);
    refreshBanner();
}

// Only gathers figures worked out elsewhere, so applyFilters or recalcSelection must have run
// first. The visible figures follow the search; loaded and taskCount describe the whole answer and
// are 0 before the first one.
void SupplyScreen::refreshSummary()
{
    SummaryFigures figures;
    figures.hasDocs = hasDocs();
    figures.visible = s->visibleCount;
    figures.loaded = s->data.hasValue() ? int(s->data->rows.size()) : 0;
    figures.taskCount = s->data.hasValue() ? s->data->taskCount : 0;
    figures.toPay = s->visibleToPay;
    figures.total = s->visibleTotal;
    figures.mixed = s->mixed;
    figures.selCount = s->selCount;
    figures.selSum = s->selSum;
    m_summary->present(figures);
}

void SupplyScreen::refreshBanner()
{
    const QString failure = s->arrivedFailure();
    // Shown only in the payment plan, for arrived rows or for a check that has never been read. A
    // failed refresh over known rows keeps them without the failure text, and a check that found
    // none hides the banner.
    const bool shown = mode == SupplyMode::planOplat && (!s->arrivedRows().isEmpty() || !failure.isEmpty());
    m_banner->setVisible(shown);
    if (shown)
        m_banner->present(s->arrivedRows(), failure, s->panel == Panel::arrived);
}

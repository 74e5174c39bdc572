/*
 * Runs the screen of one production area: it loads the area's items and tasks, shows them as
 * cards, and carries out what users start from the cards and the selection bar. load() replaces
 * m_items and m_tasks, and rebuild() derives blocks from them for the current tab and search text
 * and turns them into new or reused cards. The picked item ids in m_selected are shared with the
 * cards by pointer and outlast tab changes and reloads. Actions that change server records are
 * coroutines that take a flight on those records, make the call and pass the result through
 * settleAction(). The screen may be destroyed at any co_await, so they test a QPointer to it
 * before using members again.
 */
#include "production/prod_area_screen.h"

#include "core/platform/file_dialogs.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/prod_api.h"
#include "core/ui/app_bell.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "messenger/file_viewer_dialog.h"
#include "messenger/prod_chat.h"
#include "production/prod_card_list.h"
#include "production/prod_hub_rules.h"
#include "production/prod_pack_download.h"
#include "production/prod_stages.h"
#include "production/prod_supply_request_dialog.h"
#include "production/prod_task_card.h"
#include "production/prod_widgets.h"
#include "shared/dxf/dxf_viewer_dialog.h"
#include "shared/print/print_registry.h"
#include "tasks/task_screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Separates the parts of the print subtitle, the chat subtitle and the DXF viewer's caption.
const QString kJoin = u"   ·   "_s;
// The failures of a part mark and of a kitting hand-over: the plain bar, replacing what shows.
const MessageLook kPlainBarLook{.arrival = MessageLook::Arrival::ReplaceAll};
// The first cards of the list are built whole; open cards further down get their rows as they come into view.

} // namespace

// Builds the whole widget tree once; later changes only show, hide or refill its parts. The
// selection bar and the overlay start hidden, and refreshSelection() and setBusy() bring them up.
ProdAreaScreen::ProdAreaScreen(const ProdAreaDef &def, const QString &title, const QString &email,
                               bool canEdit, QWidget *parent)
    : QWidget(parent), m_title(title), m_icon(def.icon), m_stages(def.stages), m_showDxf(def.showDxf),
      m_showPdf(def.showPdf), m_area(def.area), m_flow(def.flow), m_email(email), m_canEdit(canEdit)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleBar = new ScreenTitleBar(title, this);
    QToolButton *refresh = prodToolButton(ProdIcon::Refresh, u"Обновить"_s, titleBar);
    refresh->setObjectName(u"refresh"_s);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without an
    // owner.
    connect(refresh, &QToolButton::clicked, this, [this] { load(); });
    titleBar->addControl(refresh);
    column->addWidget(titleBar);

    m_contentPage = new QWidget(this);
    auto *content = new QVBoxLayout(m_contentPage);
    content->setContentsMargins(16, 12, 16, 0);
    content->setSpacing(10);
    // An area without a flow gets no tabs, which is why rebuild() tests m_tabs before using it.
    if (hasFlow()) {
        QStringList labels;
        for (const ProdStage &stage : m_flow)
            labels << stage.label;
        m_tabs = new ProdFlowTabs(
            labels, m_tab, [this](int index) { setTab(index); }, m_contentPage);
        content->addWidget(m_tabs);
    }
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(m_contentPage);
    m_search->setObjectName(u"search"_s);
    m_search->setPlaceholderText(u"Номер задачи, деталь, обозначение, металл"_s);
    m_search->addAction(QIcon(prodIcon(ProdIcon::Search, Theme::kTextSecondary, 16)),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { setQuery(text); });
    searchRow->addWidget(m_search, 1);
    QToolButton *expand = prodToolButton(ProdIcon::ExpandAll, u"Развернуть всё"_s, m_contentPage);
    expand->setObjectName(u"expandAll"_s);
    connect(expand, &QToolButton::clicked, this, &ProdAreaScreen::expandAll);
    QToolButton *collapse = prodToolButton(ProdIcon::CollapseAll, u"Свернуть всё"_s, m_contentPage);
    collapse->setObjectName(u"collapseAll"_s);
    connect(collapse, &QToolButton::clicked, this, &ProdAreaScreen::collapseAll);
    searchRow->addWidget(expand);
    searchRow->addWidget(collapse);
    content->addLayout(searchRow);
    m_list = new ProdCardList(m_contentPage);
    content->addWidget(m_list, 1);
    m_body = new LoadStatePage(m_contentPage, {.spinnerSize = 36}, this);
    column->addWidget(m_body, 1);

    // The selection bar of the cutting area: what is picked and what can be done with it.
    m_selectionBar = new QFrame(this);
    m_selectionBar->setObjectName(u"selectionBar"_s);
    m_selectionBar->setStyleSheet(u"#selectionBar{background:%1;border-top:1px solid %2;}"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(Theme::kAccent)));
    auto *bar = new QHBoxLayout(m_selectionBar);
    bar->setContentsMargins(16, 8, 16, 8);
    auto *checklist = new QLabel(m_selectionBar);
    checklist->setPixmap(prodIcon(ProdIcon::Checklist, Theme::kAccent, 20));
    bar->addWidget(checklist);
    m_selectionCount = styledLabel(QString(), Theme::kText, 13, true, m_selectionBar, u"count"_s);
    bar->addWidget(m_selectionCount);
    QLabel *hint =
        styledLabel(u"Заявка уйдёт в отдел снабжения с заказчиком «УТО», чертежи DXF приложатся сами."_s,
                    Theme::kTextSecondary, 12, false, m_selectionBar, u"hint"_s);
    // Ignored lets the layout shrink this long line below its text width; otherwise the hint would
    // impose a large minimum width on the whole screen.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(hint, 1);
    auto *clear = new QPushButton(u"Снять выделение"_s, m_selectionBar);
    clear->setObjectName(u"clearSelection"_s);
    clear->setFlat(true);
    setTextColor(clear, Theme::kTextSecondary);
    connect(clear, &QPushButton::clicked, this, &ProdAreaScreen::clearSelection);
    bar->addWidget(clear);
    auto *moveButton = new ProdActionBtn(ProdIcon::Arrow, u"ПЕРЕНЕСТИ НА ЭТАП"_s, false, m_selectionBar);
    moveButton->setObjectName(u"moveSelected"_s);
    moveButton->setToolTip(u"Перенести выделенные позиции на этап"_s);
    auto *menu = new QMenu(moveButton);
    // The key is captured by value because `stage` is a loop reference that is gone by the time a
    // menu entry is clicked.
    for (const ProdStage &stage : m_flow)
        menu->addAction(stage.label, this, [this, key = stage.key] { moveSelected(key); });
    moveButton->setMenu(menu);
    m_moveMenuButton = moveButton;
    bar->addWidget(moveButton);
    auto *requestButton = new ProdActionBtn(ProdIcon::Cart, u"ЗАЯВКА В СНАБЖЕНИЕ"_s, true, m_selectionBar);
    requestButton->setObjectName(u"supplyRequest"_s);
    connect(requestButton, &QPushButton::clicked, this, [this] { supplyRequest(); });
    bar->addWidget(requestButton);
    m_selectionBar->hide();
    column->addWidget(m_selectionBar);

    // The download overlay over the body.
    m_overlay = new QWidget(m_body);
    m_overlay->setObjectName(u"overlay"_s);
    m_overlay->setAttribute(Qt::WA_StyledBackground);
    m_overlay->setStyleSheet(u"#overlay{background:rgba(0,0,0,184);}"_s);
    auto *overlayBox = new QVBoxLayout(m_overlay);
    overlayBox->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar(m_overlay);
    m_progress->setFixedSize(260, 4);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(
        u"QProgressBar{background:%1;border:none;}QProgressBar::chunk{background:%2;}"_s.arg(
            Theme::css(Theme::kBorder), Theme::css(Theme::kAccent)));
    overlayBox->addWidget(m_progress, 0, Qt::AlignCenter);
    m_busyLabel = styledLabel(QString(), Theme::kText, 13, false, m_overlay, u"busyText"_s);
    overlayBox->addWidget(m_busyLabel, 0, Qt::AlignCenter);
    m_overlay->hide();

    m_reload = new DelayedReload(this, [this] { return load(); });
    m_reload->watch(Realtime::prodRev);
    // Comes last because load() runs synchronously up to its first co_await and already uses
    // m_body, and the rebuild() that follows the answers needs the tabs, the list and the
    // selection bar.
    load();
}

ProdAreaScreen::~ProdAreaScreen() = default;

// An empty title falls back to the title in the area's definition.
ProdAreaScreen *ProdAreaScreen::ofArea(const ProdAreaDef &def, const QString &title, const QString &email,
                                       bool canEdit)
{
    return new ProdAreaScreen(def, title.isEmpty() ? def.title : title, email, canEdit);
}

// This and the next two factories pick their definition by position, so prodAreaDefs() has to keep
// cutting, machining and welding as its first three entries, in that order.
ProdAreaScreen *ProdAreaScreen::cutting(const QString &email, bool canEdit)
{
    return ofArea(prodAreaDefs({}).at(0), u"Задания на резку"_s, email, canEdit);
}

ProdAreaScreen *ProdAreaScreen::machining(const QString &email, bool canEdit)
{
    return ofArea(prodAreaDefs({}).at(1), {}, email, canEdit);
}

ProdAreaScreen *ProdAreaScreen::welding(const QString &email, bool canEdit)
{
    return ofArea(prodAreaDefs({}).at(2), {}, email, canEdit);
}

bool ProdAreaScreen::isMech() const
{
    return prodIsMech(m_stages);
}

// The same rule as ProdBlockQuery::hasFlow(): stages alone are not enough, the area key must be
// set too.
bool ProdAreaScreen::hasFlow() const
{
    return !m_flow.isEmpty() && !m_area.isEmpty();
}

QString ProdAreaScreen::busyText() const
{
    return m_busyLabel->text();
}

// Reads the items, then the tasks, and replaces the old lists only when both reads succeeded, so
// the cards are not built from new items and old tasks.
QCoro::Task<> ProdAreaScreen::load()
{
    QPointer<ProdAreaScreen> self(this);
    // Loads can overlap through the refresh button, a realtime change or a finished action. If
    // load A is still waiting when load B takes a ticket, A finds after its co_await that it is no
    // longer the latest and leaves without touching the lists.
    const auto ticket = m_loads.take();
    m_read.asked();
    // The first load shows the spinner; a reload keeps the list (and its scroll position) until the answer.
    if (m_read.stage() == ReadStatus::Stage::Reading)
        m_body->showLoading();
    const QStringList stages = m_stages;
    const bool nodes = isMech();
    auto items = co_await ApiClient::prodAreaItems(stages, nodes);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // With an empty area no tasks are requested and this keeps its default value.
    Api::Result<QList<ProdTask>> tasks;
    if (!m_area.isEmpty()) {
        const QString area = m_area;
        tasks = co_await ApiClient::prodTasks(area, stages, nodes);
        if (!self || !m_loads.isLatest(ticket))
            co_return;
    }
    // When the items failed, their failure is the one noted, otherwise that of the tasks. The old
    // lists stay in place. A failed refresh is announced in a message over the list still shown,
    // while a failed first load is explained by emptyHint() through rebuild().
    if (!items || !tasks) {
        if ((!items ? m_read.noteRead(items) : m_read.noteRead(tasks)) == ReadStatus::Stage::FailedRefresh)
            snack(failedRefreshText(m_read.failure().kind));
        rebuild();
        co_return;
    }
    m_read.noteRead(items);
    m_items = ProdAreaIndex(std::move(*items));
    // Part of each card's reuse key. Cards are built from a copy of their block, so after new data
    // the older ones must stop matching, or rebuild() would show them with outdated contents.
    ++m_dataGeneration;
    m_list->dropKept();
    m_tasks = std::move(*tasks);
    // Sets the initial folds once, on the first load that succeeds: two or more tasks start
    // folded, a single one stays open. Later loads leave m_collapsed alone, so users keep their
    // folds and a task that arrives afterwards appears open.
    if (m_firstLoad) {
        m_firstLoad = false;
        if (m_tasks.size() >= 2)
            for (const ProdTask &task : std::as_const(m_tasks))
                m_collapsed.insert(task.id);
    }
    rebuild();
}

// Computed afresh on each call and limited to the current tab and search, so a caller can't find a
// block here that the list would not show.
QList<ProdTaskBlock> ProdAreaScreen::blocks() const
{
    return prodBlocks(m_tasks, m_items, ProdBlockQuery{m_area, m_flow, m_tab, m_query});
}

// Ignores the current tab and any index outside the flow; without a flow the size is 0, so every
// index is refused. The list returns to the top because the old scroll position belonged to
// another stage's cards.
void ProdAreaScreen::setTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab >= m_flow.size())
        return;
    m_tab = tab;
    m_list->scroll()->verticalScrollBar()->setValue(0);
    rebuild();
}

void ProdAreaScreen::setQuery(const QString &query)
{
    if (m_search->text() != query)
        m_search->setText(query); // comes back here through textChanged
    // When the text was set from code, the nested call through textChanged has already stored it
    // and rebuilt, so the outer call stops here and the list is built once, not twice.
    if (m_query == query)
        return;
    m_query = query;
    rebuild();
}

// Has no visible effect during a non-blank search, when the cards are open anyway, but the folds
// it clears stay cleared once the text is removed.
void ProdAreaScreen::expandAll()
{
    m_collapsed.clear();
    rebuild();
}

// Folds every loaded task, including those the current tab or search hides, so they are folded
// when they come into view.
void ProdAreaScreen::collapseAll()
{
    for (const ProdTask &task : std::as_const(m_tasks))
        m_collapsed.insert(task.id);
    rebuild();
}

QScrollArea *ProdAreaScreen::scroll() const
{
    return m_list->scroll();
}

// The static_cast holds because rebuild() fills the list, and every card it hands over was made by
// buildCard() as a ProdTaskCard.
QList<ProdTaskCard *> ProdAreaScreen::cards() const
{
    QList<ProdTaskCard *> cards;
    for (ProdLazyCard *card : m_list->cards())
        cards << static_cast<ProdTaskCard *>(card);
    return cards;
}

// The order of the cases matters. A failed first load also leaves the list empty, so it is tested
// first, or the screen would claim that the stage is empty. A search that finds nothing comes
// next, because the advice about launching a project would mislead there.
QWidget *ProdAreaScreen::emptyHint() const
{
    if (m_read.stage() == ReadStatus::Stage::FailedFirst)
        return new ProdEmptyHint(m_icon, failedReadTitle(m_read.failure().kind),
                                 u"Данные не загрузились. Нажмите «Обновить», чтобы попробовать снова."_s);
    const QString advice =
        u"Запустите проект — задача появится на первом этапе. Дальше её переводят кнопкой."_s;
    if (!m_query.trimmed().isEmpty())
        return new ProdEmptyHint(m_icon, u"Ничего не найдено"_s, u"Попробуйте другой запрос."_s);
    if (hasFlow())
        return new ProdEmptyHint(m_icon, u"На этапе «"_s + m_flow.value(m_tab).label + u"» пусто"_s, advice);
    return new ProdEmptyHint(m_icon, u"На участке пусто"_s, advice);
}

void ProdAreaScreen::rebuild()
{
    // Nothing has been read yet. A tab or search text chosen meanwhile is already stored, and the
    // rebuild() at the end of the load applies it.
    if (m_read.stage() == ReadStatus::Stage::Reading)
        return;
    if (m_tabs)
        m_tabs->setSelected(m_tab);
    const QList<ProdTaskBlock> list =
        m_read.stage() == ReadStatus::Stage::FailedFirst ? QList<ProdTaskBlock>{} : blocks();
    QList<ProdLazyCard *> cards;
    // A non-blank search shows every found card open without changing m_collapsed, so clearing the
    // text brings the user's folds back.
    for (const ProdTaskBlock &block : list) {
        // A block's card depends on the loaded data, the tab and its fold, never on the search: a keystroke
        // shows the cards already built.
        const bool expanded = !m_query.trimmed().isEmpty() || !m_collapsed.contains(block.task.id);
        // In generation 3, tab 0, task 17 gets a key starting with `3:0:17:`, followed by its fold
        // state. After the next load the prefix is `4:0:17:`, so the old card no longer matches.
        const QString key =
            u"%1:%2:%3:%4"_s.arg(m_dataGeneration).arg(m_tab).arg(block.task.id).arg(expanded);
        ProdLazyCard *card = m_list->reusable(key);
        if (!card) {
            card = buildCard(block, expanded);
            card->setReuseKey(key);
        }
        cards << card;
    }
    m_list->setCards(cards, cards.isEmpty() ? emptyHint() : nullptr);
    m_body->showContent();
    // Runs after setCards() because it goes over the cards now in the list. A reused card may have
    // been built before the selection last changed and has to read it again.
    refreshSelection();
}

void ProdAreaScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(m_body->rect());
}

// Wires one card to the screen. The callbacks capture the block or task by value, because `block`
// refers to a list local to rebuild() that is gone when the user clicks.
ProdTaskCard *ProdAreaScreen::buildCard(const ProdTaskBlock &block, bool expanded)
{
    ProdCardInputs in;
    const qint64 taskId = block.task.id;
    in.expanded = expanded;
    in.showDxf = m_showDxf;
    in.showPdf = m_showPdf;
    in.flow = m_flow;
    in.isMech = isMech();
    in.stages = m_stages;
    in.area = m_area;
    // A pointer, not a copy: the cards read the live selection, and refreshSelection() only has to
    // tell them to look again.
    in.selected = &m_selected;
    // remove() returns false when the task was not folded, and then it is folded; so each call
    // flips the state. During a non-blank search the flip is stored but the card stays open.
    in.onToggle = [this, taskId] {
        if (!m_collapsed.remove(taskId))
            m_collapsed.insert(taskId);
        rebuild();
    };
    in.onMove = [this, block](int delta) { move(block, delta); };
    in.onPrint = [this, block] { printBlock(block); };
    if (m_canEdit)
        in.onDelete = [this, task = block.task] { deleteProject(task); };
    in.onSupplyTask = [this](qint64 id) { openSupplyTask(id); };
    in.onDxf = [this](const ProdItem &item) { openDxf(item); };
    in.onPdf = [this](const ProdItem &item) { openPdf(item); };
    // In the cutting area cards can pick items, open the chat and hand over to kitting; in the
    // other areas they offer the done mark instead. Through the cards, then, m_selected fills only
    // in the cutting area.
    if (m_area == "cut"_L1) {
        in.onKompl = [this, block] { sendToKomplBlock(block); };
        in.onChat = [this, task = block.task] { openChat(task); };
        in.onPick = [this](const ProdItem &item, bool picked) { pick(item, picked); };
    } else {
        in.onDone = [this](const ProdItem &item, bool done) { markDone(item, done); };
    }
    // A null group stands for the whole block. The ids are copied out before the coroutine starts,
    // so `group` has to be valid only during this call.
    const auto download = [this, block](const ProdGroup *group, bool pdf) {
        const ProdItemView &items = group ? group->items : block.items;
        QList<qint64> ids;
        for (const ProdItem &item : items)
            ids << item.id;
        downloadPack(downloadTitle(block, group, pdf), ids, block.task.projectId, pdf ? u"pdf"_s : u"dxf"_s);
    };
    in.onDownloadDxf = [download](const ProdGroup *group) { download(group, false); };
    in.onDownloadPdf = [download](const ProdGroup *group) { download(group, true); };
    // The list builds the body when the card comes near the view.
    return new ProdTaskCard(block, std::move(in), true);
}

// For number 57, title `Frame`, group `Common` and PDF this gives `PDF №57 Frame — Common`.
// downloadPack() derives the folder name from it, and the prefix tells a PDF pack's title from the
// drawing pack's title for the same block.
QString ProdAreaScreen::downloadTitle(const ProdTaskBlock &block, const ProdGroup *group, bool pdf) const
{
    QString title = u"№"_s + QString::number(block.task.quilmoNum) + u' ' + block.task.displayTitle();
    if (group)
        title += u" — "_s + group->title;
    return pdf ? u"PDF "_s + title : title;
}

// The count covers every picked id, including items that other tabs or the search hide and items
// now in supply. The actions skip those in supply, so the number they report can be lower.
void ProdAreaScreen::refreshSelection()
{
    const bool show = canRequest() && !m_selected.isEmpty();
    m_selectionCount->setText(u"Выбрано позиций: "_s + QString::number(m_selected.size()));
    m_selectionBar->setVisible(show);
    m_moveMenuButton->setEnabled(!m_busy);
    for (ProdTaskCard *card : cards())
        card->refreshSelection();
}

// Changes only the selection, so no rebuild is needed: the bar and the existing cards are
// refreshed in place.
void ProdAreaScreen::pick(const ProdItem &item, bool picked)
{
    if (picked)
        m_selected.insert(item.id);
    else
        m_selected.remove(item.id);
    refreshSelection();
}

void ProdAreaScreen::clearSelection()
{
    m_selected.clear();
    refreshSelection();
}

void ProdAreaScreen::snack(const QString &text)
{
    showMessage(this, text,
                {.placement = MessageBar::Placement::Floating,
                 .arrival = MessageLook::Arrival::ReplaceAll,
                 .time = MessageTime::kLonger});
}

// Shows, updates or hides the overlay; repeated calls with `busy` set just change text and
// progress. The overlay covers m_body only, so the move button, which sits in the bar below, is
// disabled separately.
void ProdAreaScreen::setBusy(bool busy, const QString &text, std::optional<double> progress)
{
    // Kept as state because refreshSelection() reads it: a reload that ends during a download must
    // not enable the move button again.
    m_busy = busy;
    m_overlay->setGeometry(m_body->rect());
    m_overlay->setVisible(busy);
    if (busy)
        m_overlay->raise();
    m_busyLabel->setText(text);
    // Progress is a fraction from 0 to 1 shown on a scale of 1000: 3 of 8 files is 0.375, which
    // sets 375. Without a value the range 0 to 0 makes QProgressBar show an endless busy
    // animation.
    if (progress) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(int(*progress * 1000));
    } else {
        m_progress->setRange(0, 0);
    }
    m_moveMenuButton->setEnabled(!busy);
}

// The block's picked items in shown order, without those in supply. move() and sendToKomplBlock()
// read an empty answer as a request for the whole block.
QList<qint64> ProdAreaScreen::pickedOf(const ProdTaskBlock &block) const
{
    QList<qint64> ids;
    for (const ProdItem &item : block.items)
        if (m_selected.contains(item.id) && !item.inSupply())
            ids << item.id;
    return ids;
}

// Gives an empty text for a key outside the flow, and for any key in an area without one; the
// print and chat subtitles then leave the stage out.
QString ProdAreaScreen::stageLabels(const QString &key) const
{
    QStringList labels;
    for (const ProdStage &stage : m_flow)
        if (stage.key == key)
            labels << stage.label;
    return labels.join(u", "_s);
}

// Takes the block by value so that the coroutine keeps its own copy: the card and the callback
// that started it may be replaced by a reload while a call is pending.
QCoro::Task<> ProdAreaScreen::move(ProdTaskBlock block, int delta)
{
    QPointer<ProdAreaScreen> self(this);
    const QString current = block.stageKey.isEmpty() ? block.task.stage : block.stageKey;
    // A key that is not in the flow counts as the first stage. In a flow of four stages, index 2
    // with delta 1 gives 3, and index 3 with delta 1 gives 4, which is refused without a message.
    int index = 0;
    for (int i = 0; i < m_flow.size(); ++i)
        if (m_flow[i].key == current)
            index = i;
    const int target = index + delta;
    if (target < 0 || target >= m_flow.size())
        co_return;
    const ProdStage stage = m_flow[target];
    const QList<qint64> picked = pickedOf(block);
    // The task itself moves only if the block is not partial and has no picks; otherwise item ids
    // are sent. With five shown items and two picked, those two go; with no picks in a partial
    // block, all five go.
    const bool whole = !block.partial && picked.isEmpty();
    QList<qint64> ids = picked;
    if (ids.isEmpty())
        for (const ProdItem &item : block.items)
            ids << item.id;
    const QString email = m_email;
    // Built outside the coroutine's awaited calls (GCC 12).
    const QString action = whole ? u"prod.task-stage"_s : u"prod.items-stage"_s;
    // The records claimed must match the call made below: the task's record for a whole move, the
    // items' records otherwise.
    const QStringList records =
        whole ? QStringList{ApiClient::prodTaskRecord(block.task.id)} : ApiClient::prodItemRecords(ids);
    std::optional<Api::Flight> flight = co_await takeRecordsFlight(this, action, records);
    if (!self || !flight)
        co_return;
    Api::Result<> result;
    if (whole)
        result = co_await ApiClient::prodMoveTask(*flight, block.task.id, stage.key, email);
    else
        result = co_await ApiClient::prodItemsStage(*flight, ids, stage.key, email);
    if (!self)
        co_return;
    const QString stageKey = stage.key;
    // Describes the state the move should lead to. settleAction() takes it together with the raw
    // result and returns the outcome that the rest of the method goes by.
    Api::DoneLook look = ApiClient::prodTaskAtStage(block.task.id, m_area, stageKey);
    if (!whole)
        look = ApiClient::prodItemsAtStage(block.task.projectId, ids, stageKey);
    const Api::Result<> ran = co_await settleAction(this, *flight, result, look);
    // Gives the flight up before the reload, so these records are not held while load() waits for
    // its own answers.
    flight.reset();
    if (!self)
        co_return;
    if (!ran) {
        if (saysSomething(ran))
            snack(ran.error().words);
        co_return;
    }
    // Empties the whole selection, picks in other blocks included, but only when picks were what
    // moved; moving an unpicked block keeps the selection.
    if (!picked.isEmpty())
        m_selected.clear();
    // The message waits for the reload, so it normally appears over the list that already shows
    // the new stage. load() awaits too, hence the further test of `self`.
    co_await load();
    if (!self)
        co_return;
    if (whole)
        snack(u"Задача № "_s + QString::number(block.task.quilmoNum) + u" → «"_s + stage.label + u"»"_s);
    else
        snack(u"Позиций перенесено: "_s + QString::number(ids.size()) + u" → «"_s + stage.label + u"»"_s);
}

// Unlike move(), this goes over all loaded items, so it also moves picks that lie in other blocks
// or are hidden by the tab or search. Items in supply are left out, and if nothing remains the
// user is told so.
QCoro::Task<> ProdAreaScreen::moveSelected(QString stageKey)
{
    QPointer<ProdAreaScreen> self(this);
    QList<qint64> ids;
    for (const ProdItem &item : m_items.items())
        if (m_selected.contains(item.id) && !item.inSupply())
            ids << item.id;
    if (ids.isEmpty()) {
        snack(u"Нечего переносить: выделенные позиции в снабжении."_s);
        co_return;
    }
    const QString email = m_email;
    const QString key = stageKey;
    const QString action = u"prod.items-stage"_s;
    const QStringList records = ApiClient::prodItemRecords(ids);
    std::optional<Api::Flight> flight = co_await takeRecordsFlight(this, action, records);
    if (!self || !flight)
        co_return;
    qint64 projectId = 0;
    for (const ProdItem &item : m_items.items())
        if (item.id == ids.first())
            projectId = item.projectId;
    const Api::Result<> result = co_await ApiClient::prodItemsStage(*flight, ids, key, email);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::prodItemsAtStage(projectId, ids, key);
    const Api::Result<> ran = co_await settleAction(this, *flight, result, look);
    flight.reset();
    if (!self)
        co_return;
    if (!ran) {
        if (saysSomething(ran))
            snack(ran.error().words);
        co_return;
    }
    m_selected.clear();
    co_await load();
    if (self)
        snack(u"Позиций перенесено: "_s + QString::number(ids.size()) + u" → «"_s + stageLabels(key) +
              u"»"_s);
}

// Turns the picked items into request lines and hands them to the dialog. Items already in supply
// are skipped, so they are not requested again.
QCoro::Task<> ProdAreaScreen::supplyRequest()
{
    QPointer<ProdAreaScreen> self(this);
    QList<ProdItem> picked;
    for (const ProdItem &item : m_items.items())
        if (m_selected.contains(item.id) && !item.inSupply())
            picked << item;
    if (picked.isEmpty()) {
        snack(u"Не выбрано ни одной позиции."_s);
        co_return;
    }
    // The request belongs to the last block showing the first picked part.
    std::optional<ProdTask> task;
    for (const ProdTaskBlock &block : blocks())
        if (std::any_of(block.items.cbegin(), block.items.cend(),
                        [id = picked.first().id](const ProdItem &item) { return item.id == id; }))
            task = block.task;
    QList<ProdSupplyLine> lines;
    // A file id of 0 or less means that the item has no drawing.
    for (const ProdItem &item : picked)
        lines << ProdSupplyLine{.itemId = item.id,
                                .name = item.name,
                                .designation = item.designation,
                                .qty = item.qty,
                                .unit = item.unit,
                                .material = item.material,
                                .thickness = item.thickness,
                                .hasDxf = item.dxfId > 0};
    // `task` is empty when the tab or search hides the first picked part, since blocks() covers
    // only what is shown. The number then comes from the part itself and the title stays empty.
    const std::optional<QString> projectNum = task ? task->projectNum : picked.first().projectNum;
    const QString title = task ? task->displayTitle() : QString();
    const QString email = m_email;
    const bool created = co_await ProdSupplyRequestDialog::request(this, lines, projectNum, title, email);
    // Without a created request the selection is kept, so the user can open the dialog again with
    // the same parts.
    if (!self || !created)
        co_return;
    m_selected.clear();
    co_await load();
}

// Hands over to kitting either the block's picked items or, with none picked, the whole task. The
// two ways use different calls and claim different records.
QCoro::Task<> ProdAreaScreen::sendToKomplBlock(ProdTaskBlock block)
{
    QPointer<ProdAreaScreen> self(this);
    const QList<qint64> picked = pickedOf(block);
    const QString email = m_email;
    if (!picked.isEmpty()) {
        // Built outside the coroutine's awaited calls (GCC 12).
        const QString action = u"prod.items-kompl"_s;
        const QStringList records = ApiClient::prodItemRecords(picked);
        std::optional<Api::Flight> flight = co_await takeRecordsFlight(this, action, records);
        if (!self || !flight)
            co_return;
        const Api::Result<> result =
            co_await ApiClient::prodItemsKompl(*flight, block.task.id, picked, email);
        if (!self)
            co_return;
        const Api::DoneLook look = ApiClient::prodItemsKomplSent(block.task.projectId, picked);
        const Api::Result<> ran = co_await settleAction(this, *flight, result, look);
        flight.reset();
        if (!self)
            co_return;
        if (!ran) {
            if (saysSomething(ran))
                snack(ran.error().words);
            co_return;
        }
        m_selected.clear();
        // Shown before the reload, so that if the refresh fails, load()'s own message replaces
        // this one.
        snack(u"На комплектацию сдано позиций: "_s + QString::number(picked.size()));
        co_await load();
        co_return;
    }
    const QString send = u"send"_s;
    const Api::ActionKey key{u"prod.task-kompl"_s, ApiClient::prodTaskRecord(block.task.id)};
    std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
    if (!self || !flight)
        co_return;
    const Api::Result<> result = co_await ApiClient::prodTaskKompl(*flight, block.task.id, send, email);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::prodTaskKomplState(block.task.id, u"sent"_s);
    const Api::Result<> ran = co_await settleAction(this, *flight, result, look);
    // Only a failure with words is reported here; success adds no message and starts no reload in
    // this method.
    if (self && saysSomething(ran))
        showMessage(this, ran.error().words, kPlainBarLook);
}

// Sets or takes back the area's done mark on one item, depending on `done`. The local item data is
// not changed here.
QCoro::Task<> ProdAreaScreen::markDone(ProdItem item, bool done)
{
    QPointer<ProdAreaScreen> self(this);
    const QString area = m_area;
    const QString email = m_email;
    // Built outside the coroutine's awaited calls (GCC 12).
    const QString action = u"prod.item-state"_s;
    const QList<qint64> ids{item.id};
    const QStringList records = ApiClient::prodItemRecords(ids);
    std::optional<Api::Flight> flight = co_await takeRecordsFlight(this, action, records);
    if (!self || !flight)
        co_return;
    const Api::Result<> result = co_await ApiClient::prodSetItemArea(*flight, item.id, area, done, email);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::prodItemsAreaDone(item.projectId, ids, area, done);
    const Api::Result<> ran = co_await settleAction(this, *flight, result, look);
    if (self && saysSomething(ran))
        showMessage(this, ran.error().words, kPlainBarLook);
}

// Asks for a folder, lists the project's files, keeps those of the given items and kind, and saves
// them into a subfolder named after the title. A cancelled folder choice ends it before the
// overlay appears.
QCoro::Task<> ProdAreaScreen::downloadPack(QString title, QList<qint64> itemIds, qint64 projectId,
                                           QString ext)
{
    QPointer<ProdAreaScreen> self(this);
    const bool pdf = ext == "pdf"_L1;
    const QString picked =
        FileDialogs::current().chooseFolder(this, pdf ? u"Куда сложить PDF"_s : u"Куда сложить чертежи"_s);
    if (picked.isEmpty())
        co_return;
    // From here on, each way out with the screen still alive has to call setBusy(false), or the
    // overlay would stay over the list.
    setBusy(true, u"Смотрю, что есть…"_s);
    const auto listing = co_await ApiClient::prodProjectFiles(projectId);
    if (!self)
        co_return;
    // A listing that failed is not a project without drawings.
    if (!listing) {
        setBusy(false);
        snack(failedReadTitle(listing.error().kind));
        co_return;
    }
    QList<ProdFileRef> files;
    for (const ProdFileRef &file : *listing) {
        // Extensions are compared trimmed and in lower case, so ` PDF` counts as pdf. In the
        // drawing pack, any file that is not a PDF passes.
        const bool isPdf = file.fileExt.trimmed().toLower() == "pdf"_L1;
        if (itemIds.contains(file.itemId) && isPdf == pdf)
            files << file;
    }
    if (files.isEmpty()) {
        setBusy(false);
        snack(pdf ? u"PDF для выгрузки не нашлось."_s : u"Чертежей для выгрузки не нашлось."_s);
        co_return;
    }
    const QString folderName = prodPackFolderName(title);
    const QString target = QDir(picked).filePath(folderName);
    if (!QDir().mkpath(target)) {
        // errno is read straight after mkpath(), before setBusy() or any other call can overwrite
        // it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        setBusy(false);
        snack(u"Не удалось создать папку: "_s + reason);
        co_return;
    }
    const int total = int(files.size());
    const QString prefix = pdf ? u"PDF: "_s : u"Чертежи: "_s;
    // Holds the QPointer, not `this`, because progress may be reported after the screen is gone.
    // `total` is at least 1, since an empty list returned earlier, so the division never meets
    // zero.
    auto progress = [self, prefix, total](int processed) {
        if (self)
            self->setBusy(true, prefix + QString::number(processed) + u" из "_s + QString::number(total),
                          double(processed) / total);
    };
    const ProdPackResult result = co_await prodDownloadPack(files, target, pdf, progress);
    if (!self)
        co_return;
    setBusy(false);
    if (result.failed > 0)
        snack(u"Сохранено %1, не удалось %2. Папка «%3»."_s.arg(result.saved)
                  .arg(result.failed)
                  .arg(folderName));
    else
        snack(u"Готово: %1 %2 в папке «%3»."_s.arg(result.saved)
                  .arg(pdf ? u"PDF"_s : u"чертежей"_s, folderName));
}

// Needs no QPointer because nothing of the screen is used after the await. `task` refers into the
// by-value parameter, which lives as long as the coroutine. Only the block's shown items are
// printed.
QCoro::Task<> ProdAreaScreen::printBlock(ProdTaskBlock block)
{
    const ProdTask &task = block.task;
    QStringList parts;
    // A number of 0 or less is treated as not given and left out of the subtitle.
    if (task.quilmoNum > 0)
        parts << u"№ "_s + QString::number(task.quilmoNum);
    parts << m_title;
    const ProdNumParts num = prodNumParts(task.projectNum);
    if (!num.machine.isEmpty())
        parts << u"станок "_s + num.machine;
    if (!task.projectCustomer.isEmpty())
        parts << task.projectCustomer;
    const QString labels = stageLabels(task.stage);
    if (!labels.isEmpty())
        parts << u"этап: "_s + labels;
    QList<RegistryLine> lines;
    for (const ProdItem &item : block.items)
        lines << RegistryLine::fromItem(item);
    const QString subtitle = parts.join(kJoin);
    const QString title = task.displayTitle();
    const QString email = m_email;
    co_await printRegistry(this, lines, email, subtitle, title);
}

// Deletes the whole project the task belongs to, not just this area's task. The flight is taken
// only after the confirmation, so the record isn't held while the dialog is open.
QCoro::Task<> ProdAreaScreen::deleteProject(ProdTask task)
{
    QPointer<ProdAreaScreen> self(this);
    ConfirmDeleteOptions options;
    options.extra = u"Проект исчезнет СО ВСЕХ УЧАСТКОВ сразу: термическая обработка, мехобработка, сварка, "
                    u"сборка. Удалятся узлы, детали и все чертежи. Узел основного проекта вернётся в "
                    u"«Разработку КД»."_s;
    const QString title = u"Удалить проект?"_s;
    const QString text = u"«"_s + task.displayTitle() + u"»"_s;
    const bool confirmed = co_await confirmDelete(this, title, text, options);
    if (!self || !confirmed)
        co_return;
    const QString email = m_email;
    // Built outside the coroutine's awaited calls (GCC 12).
    const Api::ActionKey key{u"prod.project-delete"_s, ApiClient::prodProjectRecord(task.projectId)};
    std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
    if (!self || !flight)
        co_return;
    const Api::Result<> result = co_await ApiClient::prodDeleteProject(*flight, task.projectId, email);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::prodProjectGone(task.projectId);
    const Api::Result<> ran = co_await settleAction(this, *flight, result, look);
    flight.reset();
    if (!self)
        co_return;
    if (!ran) {
        if (saysSomething(ran))
            snack(ran.error().words);
        co_return;
    }
    co_await load();
    if (self)
        snack(u"Проект удалён со всех участков."_s);
}

// Opens the task's chat with a subtitle built from the parts that are present; the part count is
// always included.
QCoro::Task<> ProdAreaScreen::openChat(ProdTask task)
{
    QPointer<ProdAreaScreen> self(this);
    QStringList parts;
    const ProdNumParts num = prodNumParts(task.projectNum);
    if (!num.machine.isEmpty())
        parts << u"станок "_s + num.machine;
    if (!num.node.isEmpty())
        parts << u"узел "_s + task.projectNum;
    const QString labels = stageLabels(task.stage);
    if (!labels.isEmpty())
        parts << u"этап: "_s + labels;
    parts << u"деталей "_s + QString::number(task.partCount);
    const QString subtitle = parts.join(kJoin);
    const QString title = task.displayTitle();
    const QString email = m_email;
    co_await showProdChatPanel(this, subtitle, task.id, title, email, task.quilmoNum);
    // Reloads once the panel has finished, whatever was done in it. The task isn't awaited because
    // nothing follows it.
    if (self)
        load();
}

// Does nothing for an item without a DXF, whereas openPdf() tells the user. Blank details are left
// out of the caption: thickness `8` alone adds `s 8 мм`.
void ProdAreaScreen::openDxf(const ProdItem &item)
{
    if (item.dxfId <= 0)
        return;
    QStringList parts;
    if (!item.name.trimmed().isEmpty())
        parts << item.name;
    if (!item.thickness.isEmpty())
        parts << u"s "_s + item.thickness + u" мм"_s;
    if (!item.material.trimmed().isEmpty())
        parts << item.material;
    const QString qty = (prodQty(item.qty) + u' ' + item.unit).trimmed();
    if (!qty.isEmpty())
        parts << qty;
    // The designation names the file, with the item's name as fallback: `A-1` gives `A-1.dxf`.
    const QString name = (item.designation.isEmpty() ? item.name : item.designation) + u".dxf"_s;
    auto *dialog = new DxfViewerDialog(ApiClient::prodFileUrl(item.dxfId), name, parts.join(kJoin), this);
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed
    // rather than staying with the screen.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ProdAreaScreen::openPdf(const ProdItem &item)
{
    if (item.pdfId <= 0) {
        snack(u"У этой детали PDF не загружен."_s);
        return;
    }
    auto *dialog =
        new FileViewerDialog(ApiClient::prodFileUrl(item.pdfId),
                             item.designation + u" — "_s + item.name + u".pdf"_s, QString(), false, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Shows the supply task as an observer and reloads the area when that screen returns.
QCoro::Task<> ProdAreaScreen::openSupplyTask(qint64 id)
{
    if (id <= 0)
        co_return;
    // Looked up before the TaskScreen is made: that screen is created without a parent, so with no
    // navigator to take it, it would be left without an owner.
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer<ProdAreaScreen> self(this);
    auto *screen = new TaskScreen(id, m_email, {.observer = true});
    co_await navigator->pushForResult(screen);
    if (self)
        load();
}

/*
 * Shows the deliveries in three tabs over one body: external tasks and the archive are two columns
 * filled from the same read, while internal kitting is a page with its own loading. _load feeds
 * both columns, and refresh then brings the pages, the mark button, the tab row and the side panel
 * in line with the current tab, selection and rights. The two columns share one search state,
 * selected id and read status. Marking an arrival goes through _askDelivery, and a saved percent
 * raises a revision number that is passed to the side panel.
 */
#include "procurement/deliveries_screen.h"

#include "core/net/api_json.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/first_show.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "procurement/delivery_api.h"
#include "procurement/delivery_percent_dialog.h"
#include "procurement/kompl_tab.h"
#include "procurement/task_card.h"
#include "procurement/task_card_list.h"
#include "procurement/task_column.h"
#include "procurement/task_list_controls.h"
#include "procurement/task_side_panels.h"
#include "procurement/writeoff_dialog.h"
#include "shared/task_icons.h"
#include "shared/task_list_icons.h"
#include "tasks/task_cancel.h"
#include "tasks/task_docs_dialog.h"
#include "tasks/task_screen.h"
#include "tasks/task_search.h"
#include "tasks/task_search_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A tab: a red frame on a light red fill while its tab is shown, a grey frame otherwise. The frame is
// painted: a style sheet set anew on every change of tab put the captions' earlier colours back.
class TabButton : public QPushButton
{
public:
    void setShown(bool shown)
    {
        m_shown = shown;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Theme::kAccent;
        fill.setAlphaF(0.12);
        painter.setPen(QPen(m_shown ? Theme::kAccent : Theme::kBorder, 1));
        painter.setBrush(m_shown ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    bool m_shown = false;
};

} // namespace

struct DeliveriesScreen::State
{
    QList<DeskTask> tasks;
    // Goes to the side panel with each showTask; raised after a saved percent or changed
    // documents, so the panel gets a new number for the same task id.
    int panelRev = 0;
    DTab tab = DTab::external;

    QPushButton *mark = nullptr;
    QHash<DTab, TabButton *> tabs;
    QHash<DTab, QPixmap> tabIcons;
    QStackedWidget *body = nullptr; // the deliveries, or the internal kitting tab
    LoadStatePage *deliveries = nullptr;
    QStackedWidget *lists = nullptr;
    TaskColumn *external = nullptr;
    TaskColumn *archive = nullptr;
    KomplTab *kompl = nullptr;
    int komplCount = 0; // on the kitting tab's badge; -1 while the kitting list could not be read
    // The kitting list did not read, said while another tab is shown (the kitting tab says it itself).
    ReadFailedLine *komplFailed = nullptr;
};

DeliveriesScreen::DeliveriesScreen(const QString &email, DeliveriesRights rights, QWidget *parent)
    : TaskBoardScreen(u"deliveriesScreen"_s, email, rights, parent),
      canManageDelivery(rights.canManageDelivery), d(std::make_unique<State>())
{
    QVBoxLayout *column = boardColumn();
    // Has to run before the panels are made below, because they take m_searchButton, which it
    // sets.
    _header();

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(16, 10, 16, 0);
    tabs->setSpacing(8);
    tabs->addWidget(
        _tab(u"ВНЕШНИЕ ПОСТАВКИ"_s, taskPixmap(TaskIcon::truck, Theme::kText, 16), DTab::external));
    tabs->addWidget(
        _tab(u"ВНУТРЕННИЕ ПОСТАВКИ"_s, listPixmap(ListIcon::building, Theme::kText, 16), DTab::internal));
    tabs->addWidget(_tab(u"АРХИВ ПОСТАВОК"_s, listPixmap(ListIcon::box, Theme::kText, 16), DTab::archive));
    tabs->addStretch(1);
    column->addLayout(tabs);
    auto *failedRow = new QHBoxLayout;
    failedRow->setContentsMargins(16, 6, 16, 0);
    d->komplFailed = new ReadFailedLine(nullptr, u"komplFailed"_s, u"komplRetry"_s);
    connect(d->komplFailed, &ReadFailedLine::retryRequested, this, [this] { d->kompl->_loadKompl(); });
    failedRow->addWidget(d->komplFailed);
    column->addLayout(failedRow);

    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    d->lists = new QStackedWidget;
    const QList<std::pair<QString, TaskListFilter::Rule>> chips = columnChips(deliveryChips());
    d->external = new TaskColumn(
        {u"ВНЕШНИЕ ПОСТАВКИ"_s, taskPixmap(TaskIcon::truck, Theme::kAccent, 18), true,
         [](int held) {
             return held == 0 ? u"Нет задач, взятых в работу"_s : u"По условиям поиска ничего не найдено"_s;
         },
         chips, [this] { _load(); }},
        m_search, [](const DeskTask &task) { return !task.isArchived(); },
        [this](const DeskTask &task) { return cardFor(task, false); });
    // The empty text looks at the search instead of the held count: with no active condition the
    // archive is called empty, with one or more the search is named as the reason.
    d->archive = new TaskColumn(
        {u"ЗАВЕРШЁННЫЕ ПОСТАВКИ"_s,
         listPixmap(ListIcon::box, Theme::kAccent, 18),
         false,
         [this](int) {
             return m_search.activeCount() < 1
                        ? u"Архив пуст: сюда попадают задачи, закрытые по оплате, приходу и документам"_s
                        : u"В архиве по условиям поиска ничего не найдено"_s;
         },
         {},
         [this] { _load(); }},
        m_search, {}, [this](const DeskTask &task) { return cardFor(task, true); });
    d->lists->addWidget(d->external);
    d->lists->addWidget(d->archive);
    row->addWidget(d->lists, 1);
    d->deliveries = new LoadStatePage(page, {});
    d->body = new QStackedWidget;
    d->body->addWidget(d->deliveries);

    // The callback reaches refreshTabs, which reads d->kompl, so it must not be called from inside
    // the KomplTab constructor, when that pointer is still null.
    d->kompl = new KomplTab(email, [this](int count) {
        d->komplCount = count;
        refreshTabs();
    });
    d->body->addWidget(d->kompl);
    column->addWidget(d->body, 1);

    // One search state serves both columns, so a change refilters the two of them, the hidden one
    // included. The found number comes from the column of the current tab; refreshFound is left to
    // the shownChanged connection below.
    m_panels = std::make_unique<TaskSidePanels>(
        row,
        TaskSidePanels::Search{email, &m_search, u"Поиск по задачам"_s,
                               [this] {
                                   d->external->refilter();
                                   d->archive->refilter();
                                   m_searchButton->setCount(m_search.activeCount());
                               },
                               [this] { return this->column(d->tab)->shownCount(); }, m_searchButton},
        TaskSidePanels::TaskHooks{[this] { select(0); },
                                  [this](qint64 taskId) { _openFull(taskId, d->tab == DTab::archive); },
                                  [this] { _load(); }});
    // A chip or a load changes what a column shows as well as the search does.
    for (TaskColumn *shown : {d->external, d->archive})
        connect(shown, &TaskColumn::shownChanged, this, [this] { m_panels->refreshFound(); });

    const auto loadBoth = [this] {
        _load();
        d->kompl->_loadKompl();
    };
    auto *reload = new DelayedReload(this, [this]() -> QCoro::Task<> {
        // Both start before the first wait: the screen may be gone when it ends.
        QCoro::Task<> kompl = d->kompl->_loadKompl();
        co_await _load();
        co_await kompl;
    });
    reload->watch(Realtime::deskRev);
    reload->watch(Realtime::supplyRev);
    onFirstShow(this, loadBoth);
    refresh();
}

DeliveriesScreen::~DeliveriesScreen() = default;

void DeliveriesScreen::_header()
{
    auto *bar = new ScreenTitleBar(u"ПОСТАВКИ"_s, this);
    layout()->addWidget(bar);
    m_searchButton = addTaskListControls(
        bar, [this] { m_panels->toggleSearch(); },
        [this] {
            _load();
            d->kompl->_loadKompl();
        });
    if (!_canMark())
        return;
    d->mark = new QPushButton(u"Отметить приход"_s);
    d->mark->setObjectName(u"markArrival"_s);
    d->mark->setIcon(taskIcon(TaskIcon::truck, Qt::white));
    d->mark->setCursor(Qt::PointingHandCursor);
    d->mark->setStyleSheet(
        u"QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:6px 12px;"
        u"font-weight:bold;}QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    connect(d->mark, &QPushButton::clicked, this, [this] {
        // The task is looked up at the click, since a reload may have replaced or removed it after
        // it was selected; with no match nothing happens.
        if (const auto task = _byId(m_selectedId))
            _askDelivery(*task);
    });
    bar->addControl(d->mark);
}

// Builds a tab from child labels rather than the button's own text and icon, so that refreshTabs
// can set the font, colour and badge separately. It finds them again by object name, so the names
// here and there must match.
QPushButton *DeliveriesScreen::_tab(const QString &caption, const QPixmap &icon, DTab tab)
{
    auto *button = new TabButton;
    button->setObjectName(u"tab"_s);
    button->setAccessibleName(caption);
    button->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    auto *iconLabel = new QLabel;
    iconLabel->setObjectName(u"tabIcon"_s);
    iconLabel->setPixmap(icon);
    row->addWidget(iconLabel);
    auto *text = new QLabel(caption);
    text->setObjectName(u"tabCaption"_s);
    row->addWidget(text);
    auto *badge = new QLabel;
    badge->setObjectName(u"tabBadge"_s);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(Theme::bodyFont(11, QFont::Bold));
    badge->setStyleSheet(
        u"background:%1;color:white;border-radius:8px;padding:0 6px;"_s.arg(Theme::css(Theme::kAccent)));
    badge->hide();
    row->addWidget(badge);
    // Labels that take no mouse events leave a press on the caption, icon or badge to the button.
    for (QLabel *part : {iconLabel, text, badge})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(button, &QPushButton::clicked, this, [this, tab] { setTab(tab); });
    d->tabs.insert(tab, button);
    d->tabIcons.insert(tab, icon);
    return button;
}

void DeliveriesScreen::refreshTabs()
{
    const ReadStatus &kompl = d->kompl->listRead();
    // The line speaks for the kitting list when its first read failed and another tab is open. On
    // the kitting tab, or in any other read state, it is hidden.
    if (d->tab != DTab::internal && kompl.stage() == ReadStatus::Stage::FailedFirst)
        d->komplFailed->say(u"Внутренние поставки не загрузились. "_s + kompl.failure().words);
    else
        d->komplFailed->hide();
    for (auto it = d->tabs.cbegin(); it != d->tabs.cend(); ++it) {
        const bool on = it.key() == d->tab;
        // The two task tabs get 0, which hides the badge. For kitting, 3 shows as 3, 0 hides it
        // and -1 gives the question mark.
        const int count = it.key() == DTab::internal ? d->komplCount : 0;
        TabButton *button = it.value();
        auto *badge = button->findChild<QLabel *>(u"tabBadge"_s);
        // A count that could not be read is marked as such rather than dropped as if nothing waited; the
        // tab's page says why, and the line under the tabs while another is shown.
        badge->setText(count < 0 ? u"?"_s : QString::number(count));
        badge->setVisible(count != 0);
        const QColor colour = on ? Theme::kAccent : Theme::kTextSecondary;
        auto *caption = button->findChild<QLabel *>(u"tabCaption"_s);
        caption->setFont(Theme::bodyFont(14, on ? QFont::Bold : QFont::Normal));
        setTextColor(caption, colour);
        // Colours a copy of the stored icon. SourceIn keeps the icon's alpha and replaces its
        // colour, so the stored one can be tinted afresh at the next change of tab.
        QPixmap tinted = d->tabIcons.value(it.key());
        QPainter painter(&tinted);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), colour);
        painter.end();
        button->findChild<QLabel *>(u"tabIcon"_s)->setPixmap(tinted);
        button->setShown(on);
        // The button has no text or icon of its own to size it, so the minimum comes from the
        // layout, and it is taken last because the bold caption and the badge change the width.
        button->setMinimumSize(button->layout()->sizeHint());
    }
}

QCoro::Task<> DeliveriesScreen::_load()
{
    const QPointer self(this);
    const auto ticket = m_loads.take();
    auto tasks = co_await ApiClient::fetchDeliveryTasks();
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    m_read.noteRead(tasks);
    // A failed read leaves the earlier tasks in place, and the columns learn of it through
    // setRead. d->tasks is kept besides the columns because _byId searches it.
    if (tasks) {
        d->tasks = std::move(*tasks);
        d->external->setTasks(d->tasks);
        d->archive->setTasks(archivedByClosing(d->tasks));
    }
    d->external->setRead(m_read);
    d->archive->setRead(m_read);
    refresh();
}

void DeliveriesScreen::refresh()
{
    // The indexes follow the addWidget order in the constructor: 0 is the deliveries page, 1 the
    // kitting tab.
    d->body->setCurrentIndex(d->tab == DTab::internal ? 1 : 0);
    m_read.stage() == ReadStatus::Stage::Reading ? d->deliveries->showLoading()
                                                 : d->deliveries->showContent();
    d->lists->setCurrentWidget(d->tab == DTab::archive ? d->archive : d->external);
    m_searchButton->setCount(m_search.activeCount());
    if (d->mark)
        d->mark->setEnabled(m_selectedId > 0);
    refreshTabs();
    refreshSidePanels();
}

// Rights for the panel follow the tab as well as the user. In the archive a user who isn't super
// admin gets a read-only panel without message deletion, while a super admin can edit and, with
// mayDeleteMessages, delete messages too. Outside the archive the panel isn't read-only.
void DeliveriesScreen::refreshSidePanels()
{
    m_panels->refreshFound();
    const bool archive = d->tab == DTab::archive;
    TaskSidePanels::TaskFlags flags;
    flags.canDeleteMessages = mayDeleteMessages && (!archive || superAdmin);
    flags.allowToPlan = false;
    flags.readOnly = archive && !superAdmin;
    flags.canEditDocs = archive ? _canEditArchive() : _canMark();
    flags.numberCopyable = true;
    m_panels->showTask(m_selectedId, flags, d->panelRev);
}

// The same task gets different actions by list. In the archive, delivery, documents and deletion
// are for the super admin; in the external list documents need no right, delivery needs _canMark
// and deletion one of the session rights. An action without its right stays unset.
TaskCard *DeliveriesScreen::cardFor(const DeskTask &task, bool archive)
{
    const qint64 id = task.id;
    TaskCardActions actions;
    actions.onTap = screenAction(this, &DeliveriesScreen::select, id);
    actions.onDoubleTap = screenAction(this, &DeliveriesScreen::_openFull, id, archive);
    if (archive ? superAdmin : _canMark())
        actions.onDelivery = screenAction(this, &DeliveriesScreen::_askDelivery, task);
    if (!archive || superAdmin)
        actions.onDocs = screenAction(this, &DeliveriesScreen::_openDocs, task);
    if (archive ? superAdmin : (AppSession::superAdmin || AppSession::canDeleteTasks))
        actions.onDelete = screenAction(this, &DeliveriesScreen::_deleteTask, task);
    return new TaskCard(task, {.selected = id == m_selectedId, .dimmed = archive}, std::move(actions));
}

QList<DeskTask> DeliveriesScreen::_shown() const
{
    return d->external->shown().shownTasks();
}

// Searches the last read, not the columns, so a task hidden by a chip or the search is found too.
// Returns a copy, which outlives a reload.
std::optional<DeskTask> DeliveriesScreen::_byId(qint64 taskId) const
{
    for (const DeskTask &task : d->tasks)
        if (task.id == taskId)
            return task;
    return std::nullopt;
}

// The way depends on summaScheta: above 0 the write-offs dialog takes over and a reload follows,
// otherwise the user gives a plain percent.
QCoro::Task<> DeliveriesScreen::_askDelivery(DeskTask task)
{
    const QPointer self(this);
    if (task.summaScheta > 0) {
        WriteoffDialog::Context context{email, _canMark(), [self] {
                                            if (self)
                                                self->_load();
                                        }};
        co_await _openWriteoffs(this, task, std::move(context));
        if (self)
            _load();
        co_return;
    }
    const std::optional<int> percent = co_await _askPercent(this, task);
    // No answer from the dialog, or the percent the task already has, sends nothing: choosing 50
    // for a task at 50 ends here.
    if (!self || !percent || *percent == task.deliveryPercent)
        co_return;
    co_await _setPercent(task, *percent);
}

QCoro::Task<> DeliveriesScreen::_setPercent(DeskTask task, int percent)
{
    const QPointer self(this);
    // The send lambda holds plain copies and no pointer to the screen, so it doesn't depend on the
    // screen still being there when it runs.
    const QString actor = email;
    const qint64 id = task.id;
    // The key joins the action's name with the task id, so tasks 7 and 8 have different keys while
    // two marks of task 7 share one, whatever their percent.
    const Api::ActionKey key{u"supply.delivery"_s, QString::number(id)};
    const ActionSend send = [id, percent, actor](Api::Flight &flight) {
        return ApiClient::setDeliveryPercent(flight, id, percent, actor);
    };
    const Api::DoneLook look = ApiClient::deliveryPercentLook(id, percent);
    const ActionTold told = [self](const QString &words) {
        if (self)
            QToast::ok(self, words);
    };
    const Api::Result<> marked = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // Kept apart from a plain refusal: here the words that came with the error are shown, if there
    // are any, and the panel stays as it is. A refusal goes on to the last lines, which choose the
    // text by its code.
    if (!marked && (!marked.error().refused() || marked.error().code == QLatin1String(kActionUnderWayCode))) {
        // No answer: what the check came to; one still out: that it is; nothing when the screen is going.
        if (!marked.error().words.isEmpty())
            QToast::err(this, marked.error().words);
        co_return;
    }
    if (marked) {
        QToast::ok(this, u"Приход по заявке: %1%"_s.arg(percent));
        // Raised before refreshSidePanels, which hands the number on; the other way round the
        // panel would be given the old one.
        ++d->panelRev;
        refreshSidePanels();
        _load();
        co_return;
    }
    QToast::err(this, marked.error().code == u"no_permission" ? u"Нет права на отметку поставки"_s
                                                              : u"Не удалось сохранить"_s);
}

QCoro::Task<> DeliveriesScreen::_openDocs(DeskTask task)
{
    const QPointer self(this);
    const bool changed = co_await openTaskDocs(this, task.id, task.title, email, task.quilmoNum, _canMark());
    if (!changed || !self)
        co_return;
    ++d->panelRev;
    refreshSidePanels();
    _load();
}

QCoro::Task<> DeliveriesScreen::_openFull(qint64 taskId, bool fromArchive)
{
    const QPointer self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator || taskId <= 0)
        co_return;
    // The caller says which list the task came from; an archived one opens read-only unless the
    // user is super admin.
    const bool readOnly = fromArchive && !superAdmin;
    auto *card = new TaskScreen(taskId, email,
                                {.canDeleteMessages = mayDeleteMessages && !readOnly,
                                 .readOnly = readOnly,
                                 .canEditDocs = fromArchive ? superAdmin : _canMark(),
                                 .numberCopyable = true});
    co_await navigator->pushForResult(card);
    if (self)
        _load();
}

QCoro::Task<> DeliveriesScreen::_deleteTask(DeskTask task)
{
    const QPointer self(this);
    const bool deleted = co_await deleteTaskWithConfirm(this, email, task.id, task.title, task.quilmoNum);
    if (deleted && self)
        dropTask(task.id);
}

DeliveriesScreen::DTab DeliveriesScreen::tab() const
{
    return d->tab;
}

// The selection is kept across tabs, and refresh works out the panel's rights anew, so the same
// task may turn read-only when the archive opens.
void DeliveriesScreen::setTab(DTab tab)
{
    d->tab = tab;
    refresh();
}

// The chip is found by its place in deliveryChips, the list the constructor built the column's
// chips from, so the two orders agree.
void DeliveriesScreen::setFilter(DFilter filter)
{
    d->external->setChip(chipIndex(deliveryChips(), filter));
}

// Both columns are rebuilt because the selected task may have a card in either, and cards take
// their mark while being built. refresh then sets the mark button: an id of 0 clears the selection
// and disables it.
void DeliveriesScreen::select(qint64 taskId)
{
    m_selectedId = taskId;
    d->external->list()->rebuild();
    d->archive->list()->rebuild();
    refresh();
}

bool DeliveriesScreen::isFailed() const
{
    return m_read.failed();
}

int DeliveriesScreen::panelGeneration() const
{
    return d->panelRev;
}

// The kitting tab has no TaskColumn, so DTab::internal gives the external one; the found count
// uses it while that tab is open.
TaskColumn *DeliveriesScreen::column(DTab tab) const
{
    return tab == DTab::archive ? d->archive : d->external;
}

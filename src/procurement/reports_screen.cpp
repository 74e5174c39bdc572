/*
 * Builds a two-tab screen: a report on one project or node number, and a list of the tasks the
 * server returns for everyone, narrowed by a search. Input handlers start coroutines that ask
 * ApiClient, put the answer into a model and a ReadStatus, then call refreshProject() or
 * refreshAll(), which derive the visible page from that state. Card lists read the models through
 * TaskListFilter proxies, while totals and exports take their tasks when they are needed. A
 * coroutine that touches the screen after a wait first checks a QPointer to it, and suggestion and
 * report answers must also hold the latest LoadGeneration ticket. The widgets have to exist before
 * the first refresh, because the refresh methods use them without null checks.
 */
#include "procurement/reports_screen.h"

#include "core/net/load_generation.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/currency.h"
#include "core/session/app_session.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/task_status_style.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "procurement/mixed_currency_badge.h"
#include "procurement/report_figures.h"
#include "procurement/task_card.h"
#include "procurement/task_card_list.h"
#include "procurement/task_list_filter.h"
#include "shared/export_brand.h"
#include "shared/task_list_icons.h"
#include "tasks/task_cancel.h"
#include "tasks/task_export.h"
#include "tasks/task_screen.h"
#include "tasks/task_search.h"
#include "tasks/task_search_button.h"
#include "tasks/task_search_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ReportFigures;

namespace {

const auto kProjectHintText =
    u"Введите номер — например 490. В отчёт попадут все задачи по этому проекту: и по самому номеру, и по "
    u"всем "
    u"узлам под ним (490.1, 490.32.2), и по доработкам.\n\nСтатус, автор и исполнитель значения не имеют — "
    u"собирается всё."_s;

// A centred empty-state message: an icon, a title and a text.
class Hint : public QWidget
{
public:
    // The stretches of 1 above and 2 below share the spare height: with 300 px to spare, 100 go
    // above the message and 200 below, so it sits higher than the middle.
    Hint()
    {
        setObjectName(u"hint"_s);
        auto *column = new QVBoxLayout(this);
        column->addStretch(1);
        column->addWidget(m_icon, 0, Qt::AlignHCenter);
        m_title->setObjectName(u"hintTitle"_s);
        m_text->setObjectName(u"hintText"_s);
        for (QLabel *label : {m_title, m_text}) {
            // Texts shown here can carry a typed number or a server's failure words, so plain text
            // keeps markup in them from being rendered.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            label->setFixedWidth(520);
            column->addWidget(label, 0, Qt::AlignHCenter);
        }
        m_title->setFont(Theme::captionFont(15));
        m_text->setFont(Theme::bodyFont(13));
        setTextColor(m_text, Theme::kTextSecondary);
        column->addStretch(2);
    }

    void set(ListIcon icon, const QString &title, const QString &text)
    {
        m_icon->setPixmap(listPixmap(icon, Theme::kTextSecondary, 40));
        m_title->setText(title);
        m_text->setText(text);
        // The column measures a centred wrapped label at the column's width, not at the label's own, and
        // would give a long text too few lines: each label gets the height of its lines at its fixed width.
        for (QLabel *label : {m_title, m_text})
            label->setFixedHeight(label->heightForWidth(label->width()));
    }

    // A control under the text (a failure's way to load again).
    void addAction(QWidget *action)
    {
        // The cast relies on the constructor having installed a QVBoxLayout. The last item is the
        // bottom stretch, so inserting at count - 1 lands just above it: with stretch, icon,
        // title, text and stretch the count is 5 and the control goes in at index 4, under the
        // text.
        auto *column = static_cast<QVBoxLayout *>(layout());
        column->insertWidget(column->count() - 1, action, 0, Qt::AlignHCenter);
    }

private:
    QLabel *m_icon = new QLabel;
    QLabel *m_title = new QLabel;
    QLabel *m_text = new QLabel;
};

// Both variants keep the same border width, padding and font weight, so switching tabs changes
// colours without shifting the row. In the selected one the single argument fills both uses of %1,
// text and border.
QString tabStyle(bool on)
{
    return on ? u"QPushButton{color:%1;border:1px solid %1;background:rgba(211,32,39,0.12);border-radius:6px;"
                "padding:6px 14px;font-weight:600;}"_s.arg(Theme::css(Theme::kAccent))
              : u"QPushButton{color:%1;border:1px solid %2;background:transparent;border-radius:6px;"
                "padding:6px 14px;font-weight:600;}"_s.arg(Theme::css(Theme::kTextSecondary),
                                                           Theme::css(Theme::kBorder));
}

} // namespace

// Everything the screen keeps between events: what was read, how each read stands, and pointers to
// the widgets that the refresh methods update. Members are destroyed in reverse order, so the
// filters declared below the models go before the models they are set on.
struct ReportsScreen::State
{
    // Set by the first show event, so that showing the screen again does not ask for the starting
    // suggestions once more.
    bool started = false;
    QList<ReportSuggest> suggest;
    // Whether the user's last action calls for the suggestions. It is kept apart from whether
    // there are any: the list is visible only when both hold.
    bool suggestShown = false;
    QTimer suggestTimer;
    // The trimmed number last run, empty until the first run. It can differ from the text in the
    // box, which may already hold a number being typed, so titles and hints use this one.
    QString query;
    // The report of the number in `query`; the model holds what it brought. A refused report is not a
    // report without tasks.
    ReadStatus reportRead;
    bool allTab = false;
    // The list of all tasks, read when its tab first opens; the model holds what it brought.
    ReadStatus allRead;
    TaskSearchState search;
    // Left at its default by this code and given to the report's filter, so a search set on the
    // other tab does not narrow the report.
    TaskSearchState noSearch;
    bool searchOpen = false;
    // One flag for both export buttons: an export started on one tab disables the button on the
    // other as well.
    bool exporting = false;
    // Separate counters, because a new suggestion request must not make a running report's answer
    // stale, nor the other way round.
    LoadGeneration suggestLoads;
    LoadGeneration reportLoads;
    // The same texts as the chips, with captions in their original case; _totals() rebuilds both
    // together.
    QList<std::pair<QString, QString>> totals;

    DeskTaskListModel reportModel;
    DeskTaskListModel allModel;
    std::unique_ptr<TaskListFilter> reportShown;
    std::unique_ptr<TaskListFilter> allShown;

    QPushButton *tabProject = nullptr;
    QPushButton *tabAll = nullptr;
    QStackedWidget *pages = nullptr;
    QLineEdit *box = nullptr;
    QPushButton *run = nullptr;
    QListWidget *suggestList = nullptr;
    QWidget *totalsRow = nullptr;
    QWidget *totalsChips = nullptr;
    LoadStatePage *projectBody = nullptr;
    Hint *projectHint = nullptr;
    TaskCardList *reportList = nullptr;
    LoadStatePage *allBody = nullptr;
    Hint *allErrorHint = nullptr;
    QLabel *allCount = nullptr;
    QPushButton *searchSwitch = nullptr;
    QVBoxLayout *searchSlot = nullptr;
    // Null while the search is closed. refreshAll() compares it with searchOpen to decide whether
    // to build or drop the panel.
    TaskSearchPanel *searchPanel = nullptr;
    QStackedWidget *allListStack = nullptr;
    TaskCardList *allList = nullptr;
    QList<QPushButton *> exportButtons;
};

// The filters are made and given their models before the pages, since each page hands one to its
// card list. The three refreshes come last, when the widgets they write to exist. refreshTabs() is
// called rather than showAllTab(), so building the screen does not load the list of all tasks.
ReportsScreen::ReportsScreen(const QString &email, QWidget *parent)
    : QWidget(parent), email(email), d(std::make_unique<State>())
{
    setObjectName(u"reportsScreen"_s);
    d->reportShown = std::make_unique<TaskListFilter>(d->noSearch, TaskListFilter::Rule{});
    d->reportShown->setSourceModel(&d->reportModel);
    d->allShown = std::make_unique<TaskListFilter>(d->search, TaskListFilter::Rule{});
    d->allShown->setSourceModel(&d->allModel);
    d->suggestTimer.setSingleShot(true);
    d->suggestTimer.setInterval(kSuggestDelayMs);
    // Reads the box when the timer fires, not when it was started, so the request carries the
    // latest text.
    connect(&d->suggestTimer, &QTimer::timeout, this, [this] { _fetchSuggest(d->box->text()); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ScreenTitleBar(u"Отчёты"_s, this));
    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 12, 16, 12);
    content->setSpacing(10);
    content->addWidget(_tabs());
    d->pages = new QStackedWidget;
    // The order of the two pages is fixed by refreshTabs(), which picks index 0 for the project
    // and 1 for all tasks.
    d->pages->addWidget(projectPage());
    d->pages->addWidget(allPage());
    content->addWidget(d->pages, 1);
    column->addLayout(content, 1);
    refreshTabs(false);
    refreshProject();
    refreshAll();
}

ReportsScreen::~ReportsScreen()
{
    // The state is freed before QWidget's destructor deletes the child widgets, so by then the
    // timer, models and filters are already gone.
    d->suggestTimer.stop();
}

void ReportsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange returns the old value while setting the new one: false on the first show,
    // which goes on to fetch, and true on later ones, which return here.
    if (std::exchange(d->started, true))
        return;
    // An empty query brings suggestions before anything is typed. They stay hidden until a click
    // or a keystroke in the box sets suggestShown.
    _fetchSuggest(QString());
}

QWidget *ReportsScreen::_tabs()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    d->tabProject = new QPushButton(u"По проекту"_s);
    d->tabProject->setObjectName(u"tabProject"_s);
    d->tabAll = new QPushButton(u"Все задачи"_s);
    d->tabAll->setObjectName(u"tabAll"_s);
    for (QPushButton *tab : {d->tabProject, d->tabAll}) {
        tab->setCursor(Qt::PointingHandCursor);
        layout->addWidget(tab);
    }
    layout->addStretch(1);
    connect(d->tabProject, &QPushButton::clicked, this, [this] { showAllTab(false); });
    connect(d->tabAll, &QPushButton::clicked, this, [this] { showAllTab(true); });
    return row;
}

// Switching to the list calls _loadAll() without force, so it reads only when no list has been
// read and no read is out. Going back to the project tab loads nothing.
void ReportsScreen::showAllTab(bool all)
{
    refreshTabs(all);
    if (all)
        _loadAll();
}

void ReportsScreen::refreshTabs(bool all)
{
    d->allTab = all;
    d->pages->setCurrentIndex(all ? 1 : 0);
    d->tabProject->setStyleSheet(tabStyle(!all));
    d->tabAll->setStyleSheet(tabStyle(all));
    d->tabProject->setIcon(
        QIcon(listPixmap(ListIcon::folder, all ? Theme::kTextSecondary : Theme::kAccent, 16)));
    d->tabAll->setIcon(QIcon(listPixmap(ListIcon::list, all ? Theme::kAccent : Theme::kTextSecondary, 16)));
}

QWidget *ReportsScreen::_searchBox()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    d->box = new QLineEdit;
    d->box->setObjectName(u"numberBox"_s);
    d->box->setPlaceholderText(u"Номер проекта или узла — например 490 или 490.2"_s);
    d->box->addAction(QIcon(taskSearchPixmap(Theme::kTextSecondary, 16)), QLineEdit::LeadingPosition);
    // Lets eventFilter() see mouse presses in the box, for which QLineEdit has no signal.
    d->box->installEventFilter(this);
    // textEdited fires for the user's edits only, so the setText() in _run() does not open the
    // suggestions or restart the timer, as textChanged would.
    connect(d->box, &QLineEdit::textEdited, this, &ReportsScreen::_onTyped);
    connect(d->box, &QLineEdit::returnPressed, this, [this] { _run(d->box->text()); });
    row->addWidget(d->box, 1);
    d->run = new QPushButton(u"Собрать"_s);
    d->run->setObjectName(u"runReport"_s);
    d->run->setIcon(QIcon(listPixmap(ListIcon::report, Qt::white, 16)));
    d->run->setStyleSheet(
        u"QPushButton{background:%1;color:white;font-weight:600;border:none;border-radius:6px;"
        "padding:7px 16px;}QPushButton:disabled{background:%2;}"_s.arg(Theme::css(Theme::kAccent),
                                                                       Theme::css(Theme::kBorder)));
    connect(d->run, &QPushButton::clicked, this, [this] { _run(d->box->text()); });
    row->addWidget(d->run);
    column->addLayout(row);
    d->suggestList = new QListWidget;
    d->suggestList->setObjectName(u"suggestions"_s);
    d->suggestList->setMaximumHeight(260);
    d->suggestList->setStyleSheet(
        u"QListWidget{border:1px solid %1;border-radius:6px;}"_s.arg(Theme::css(Theme::kBorder)));
    // The number is taken out of the item as a string of its own, because _run() goes on to clear
    // this list and with it the clicked item.
    connect(d->suggestList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { _run(item->data(Qt::UserRole).toString()); });
    column->addWidget(d->suggestList);
    return box;
}

QWidget *ReportsScreen::projectPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(_searchBox());
    d->totalsRow = new QWidget;
    auto *totals = new QHBoxLayout(d->totalsRow);
    totals->setContentsMargins(0, 0, 0, 0);
    d->totalsChips = new QWidget;
    d->totalsChips->setObjectName(u"totals"_s);
    new FlowLayout(d->totalsChips, 8);
    totals->addWidget(d->totalsChips, 1);
    // The functions are called on each click, so the export takes the tasks, number and totals of
    // that moment rather than those present when the page was built.
    totals->addWidget(_exportBtn([this] { return d->reportModel.tasks(); },
                                 [this] { return u"Проект "_s + d->query; },
                                 [this] { return reportTotals(d->reportModel.tasks()); }),
                      0, Qt::AlignTop);
    column->addWidget(d->totalsRow);
    d->reportList =
        new TaskCardList(d->reportShown.get(), [this](const DeskTask &task) { return reportEntry(task); });
    d->reportList->setObjectName(u"reportList"_s);
    // refreshProject() writes to projectHint before it calls showEmpty(), so it counts on this
    // factory having run by then and on the pointer staying valid.
    d->projectBody = new LoadStatePage(d->reportList, {.emptyPage = [this](QWidget *parent) {
                                           d->projectHint = new Hint;
                                           d->projectHint->setParent(parent);
                                           return d->projectHint;
                                       }});
    column->addWidget(d->projectBody, 1);
    return page;
}

QWidget *ReportsScreen::allPage()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    d->allCount = new QLabel;
    d->allCount->setObjectName(u"allCount"_s);
    d->allCount->setFont(Theme::bodyFont(13, QFont::DemiBold));
    head->addWidget(d->allCount);
    d->searchSwitch = new QPushButton;
    d->searchSwitch->setObjectName(u"searchSwitch"_s);
    d->searchSwitch->setCursor(Qt::PointingHandCursor);
    connect(d->searchSwitch, &QPushButton::clicked, this, [this] {
        // Only flips the wish; refreshAll() then builds or removes the panel to match it.
        d->searchOpen = !d->searchOpen;
        refreshAll();
    });
    head->addWidget(d->searchSwitch);
    head->addStretch(1);
    // Exports what the search lets through, not the whole model, and the title tells the two cases
    // apart. No totals function is passed, so the workbook gets an empty list of them.
    head->addWidget(
        _exportBtn([this] { return _allFiltered(); },
                   [this] { return d->search.isEmpty() ? u"Все задачи"_s : u"Результат поиска"_s; }));
    auto *refresh = new QToolButton;
    refresh->setObjectName(u"refreshAll"_s);
    refresh->setToolTip(u"Обновить список"_s);
    refresh->setAutoRaise(true);
    refresh->setIcon(QIcon(listPixmap(ListIcon::refresh, Theme::kText, 18)));
    connect(refresh, &QToolButton::clicked, this, [this] { _loadAll(true); });
    head->addWidget(refresh);
    column->addLayout(head);
    d->searchSlot = new QVBoxLayout;
    column->addLayout(d->searchSlot);
    d->allListStack = new QStackedWidget;
    d->allList = new TaskCardList(d->allShown.get(),
                                  [this](const DeskTask &task) { return cardFor(task, _isDone(task)); });
    d->allList->setObjectName(u"allList"_s);
    // Index 0 is the list and index 1 the message that nothing was found; refreshAll() picks by
    // these numbers.
    d->allListStack->addWidget(d->allList);
    auto *nothing = new Hint;
    nothing->set(ListIcon::searchOff, u"Ничего не найдено"_s,
                 u"Измените условия поиска или очистите поля."_s);
    d->allListStack->addWidget(nothing);
    column->addWidget(d->allListStack, 1);
    d->allBody =
        new LoadStatePage(content, {.failedPage = [this](QWidget *parent) {
                              d->allErrorHint = new Hint;
                              d->allErrorHint->setParent(parent);
                              // The failure hides the list's own refresh button with the list.
                              auto *retry = new QPushButton(u"Повторить"_s);
                              retry->setObjectName(u"retryAll"_s);
                              retry->setCursor(Qt::PointingHandCursor);
                              connect(retry, &QPushButton::clicked, this, [this] { _loadAll(true); });
                              d->allErrorHint->addAction(retry);
                              return d->allErrorHint;
                          }});
    // The list is read once; only a read that failed is read again when the server tells of a change.
    auto *reload = new DelayedReload(this, [this]() -> QCoro::Task<> {
        // Also true after a failed refresh that left an older list on screen. Force is needed for
        // that case, as _loadAll() otherwise stops when a list is already there.
        if (d->allRead.failed())
            co_await _loadAll(true);
    });
    reload->watch(Realtime::supplyRev);
    reload->watch(Realtime::deskRev);
    return d->allBody;
}

void ReportsScreen::_onTyped(const QString &)
{
    d->suggestShown = true;
    // Starting a running timer restarts it, so a burst of typing makes one request. With 4, 9 and
    // 0 typed 100 ms apart, only the last pause reaches 250 ms and the request asks for 490.
    d->suggestTimer.start();
    // Shows the suggestions already at hand, if there are any, until the answer for the new text
    // replaces them.
    refreshSuggestions();
}

// Reopens the suggestions on a click in the box, for instance after a run has hidden them. The
// event is passed on to the base class, not swallowed, so the box still places its cursor.
bool ReportsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->box && event->type() == QEvent::MouseButtonPress) {
        d->suggestShown = true;
        refreshSuggestions();
    }
    return QWidget::eventFilter(watched, event);
}

// The query is taken by value because the coroutine outlives the call that started it. The
// QPointer is tested before the ticket, since d goes away with the screen.
QCoro::Task<> ReportsScreen::_fetchSuggest(QString q)
{
    const QPointer<ReportsScreen> self(this);
    const auto ticket = d->suggestLoads.take();
    auto items = co_await ApiClient::reportSuggest(q);
    // Answers to text typed since are dropped: only the latest query's suggestions show.
    if (!self || !d->suggestLoads.isLatest(ticket))
        co_return;
    // A failed suggestion shows none (suggestions are a help, not a list the user reads as the truth): the
    // box still runs the report typed.
    d->suggest = items ? *items : QList<ReportSuggest>{};
    refreshSuggestions();
}

void ReportsScreen::refreshSuggestions()
{
    d->suggestList->clear();
    for (const ReportSuggest &item : std::as_const(d->suggest)) {
        // Giving the list as parent also appends the item. The label is what the user sees, while
        // the bare number under UserRole is what a click runs.
        auto *line = new QListWidgetItem(item.label, d->suggestList);
        line->setData(Qt::UserRole, item.num);
    }
    d->suggestList->setVisible(d->suggestShown && !d->suggest.isEmpty());
}

// Runs the report for a number from the button, Enter, a suggestion or a deletion. The button is
// disabled while a read is out but Enter and suggestions are not, so runs can overlap and the
// ticket decides which answer counts. An empty or blank text leaves the screen as it is.
QCoro::Task<> ReportsScreen::_run(QString text)
{
    const QString number = text.trimmed();
    if (number.isEmpty())
        co_return;
    const QPointer<ReportsScreen> self(this);
    d->box->setText(number);
    // A suggestion request may still be out at this point. Its answer will refill the list, but
    // with this flag off the list stays hidden.
    d->suggestShown = false;
    d->suggestTimer.stop();
    // Another number is another report: nothing of the last one is shown under it.
    if (number != d->query) {
        d->reportRead.forget();
        d->reportModel.setTasks({});
    }
    // Marked before refreshProject() so that the page turns to loading and the button is disabled
    // before the request goes out.
    d->reportRead.asked();
    d->query = number;
    d->box->clearFocus();
    refreshSuggestions();
    refreshProject();
    const auto ticket = d->reportLoads.take();
    const QString actor = email;
    const auto result = co_await ApiClient::reportTasks(number, actor);
    // A report started since (Enter, a suggestion) owns the screen now.
    if (!self || !d->reportLoads.isLatest(ticket))
        co_return;
    // A failed report keeps the one shown of that number; its failure is said.
    d->reportRead.noteRead(result);
    if (result)
        d->reportModel.setTasks(*result);
    else
        QToast::err(this, d->reportRead.failure().words);
    refreshProject();
}

// Derives the whole project tab from reportRead, query and the model, so it can be called after
// any change to them. The order of the branches matters: an empty model means that the number has
// no tasks only once waiting, not asked yet and failed have been ruled out.
void ReportsScreen::refreshProject()
{
    const ReadStatus &read = d->reportRead;
    d->run->setEnabled(!read.pending());
    // Totals of a report that failed would read as a project without tasks.
    d->totalsRow->setVisible(!d->query.isEmpty() && !read.pending() && read.hasValue());
    _totals();
    if (read.pending()) {
        // Comes first because a repeated run still has the previous tasks in the model, and they
        // would otherwise be shown as current.
        d->projectBody->showLoading();
    } else if (read.stage() == ReadStatus::Stage::Reading) {
        // Reading without a pending request is the state before any number has been run.
        d->projectHint->set(ListIcon::report, u"Выберите проект или узел"_s, kProjectHintText);
        d->projectBody->showEmpty();
    } else if (read.stage() == ReadStatus::Stage::FailedFirst) {
        d->projectHint->set(ListIcon::error, u"Отчёт по номеру «"_s + d->query + u"» не собран"_s,
                            read.failure().words);
        d->projectBody->showEmpty();
    } else if (d->reportModel.tasks().isEmpty()) {
        d->projectHint->set(
            ListIcon::searchOff, u"По номеру «"_s + d->query + u"» задач нет"_s,
            u"Проверьте номер. Если задачи заводились с другим номером проекта, они в этот отчёт не "
            u"попадут."_s);
        d->projectBody->showEmpty();
    } else {
        d->projectBody->showContent();
    }
}

void ReportsScreen::_totals()
{
    const QList<DeskTask> &tasks = d->reportModel.tasks();
    // Sums of tasks in several currencies are no rouble amount: they show without the sign, marked.
    const bool mixed = mixedCurrencies(tasks);
    // The project number heads the list, followed by the figures in the order reportTotals() gives
    // them; the chips keep that order.
    d->totals.clear();
    d->totals.append({u"Проект"_s, d->query});
    for (const TaskExportTotal &total : reportTotals(tasks))
        d->totals.append(
            {total.caption, total.money ? _money(total.value, !mixed) : QString::number(total.value)});

    QLayout *flow = d->totalsChips->layout();
    // Taking an item out of a layout frees neither the item nor its widget, so both are deleted
    // here. Without this the old chips would stay as children of the row beside the new ones.
    while (QLayoutItem *item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto &[caption, value] : std::as_const(d->totals)) {
        QColor color = Theme::kText;
        // Colours are chosen by caption text, so a caption reworded in reportTotals() must be
        // changed here too or its chip falls back to the plain text colour. Paid amounts match by
        // prefix, which lets the caption go on after that word.
        if (caption == u"Проект"_s)
            color = Theme::kAccent;
        else if (caption == u"Закрыто"_s)
            color = Theme::kTextSecondary;
        else if (caption == u"Отменено"_s)
            color = taskStatusColor(u"cancelled"_s);
        else if (caption.startsWith(u"Оплачено"_s))
            color = Theme::kSuccess;
        auto *chip = new QFrame;
        chip->setObjectName(u"totalChip"_s);
        chip->setStyleSheet(
            u"#totalChip{border:1px solid %1;border-radius:8px;}"_s.arg(Theme::css(Theme::kBorder)));
        auto *chipColumn = new QVBoxLayout(chip);
        chipColumn->setContentsMargins(12, 6, 12, 6);
        chipColumn->setSpacing(2);
        // Upper case is for display only; the comparisons above and totals() use the caption as it
        // came.
        auto *captionLabel = new QLabel(caption.toUpper());
        captionLabel->setFont(Theme::bodyFont(10));
        setTextColor(captionLabel, Theme::kTextSecondary);
        auto *valueLabel = new QLabel(value);
        valueLabel->setTextFormat(Qt::PlainText);
        valueLabel->setFont(Theme::bodyFont(18, QFont::DemiBold));
        setTextColor(valueLabel, color);
        chipColumn->addWidget(captionLabel);
        chipColumn->addWidget(valueLabel);
        flow->addWidget(chip);
        if (mixed && caption.startsWith(u"Оплачено"_s))
            flow->addWidget(mixedCurrencyBadge());
    }
}

// Wraps a task's card with a line that says which numbers brought it into the report. A task
// without matched numbers gets the card alone, with no share label either.
QWidget *ReportsScreen::reportEntry(const DeskTask &task)
{
    auto *entry = new QWidget;
    entry->setObjectName(u"reportEntry"_s);
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!task.matchedNums.isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        auto *arrow = new QLabel;
        arrow->setPixmap(listPixmap(ListIcon::turnRight, Theme::kTextSecondary, 14));
        line->addWidget(arrow);
        auto *numbers = new QLabel(task.matchedNums.join(u" · "_s));
        numbers->setObjectName(u"matchedNums"_s);
        numbers->setTextFormat(Qt::PlainText);
        setTextColor(numbers, Theme::kTextSecondary);
        line->addWidget(numbers);
        // The share is in percent, and a value this close to 100 counts as the whole task: 99.996
        // gets no label, 99.99 does.
        if (task.share < 99.995) {
            auto *share = new QLabel(u"доля "_s + _pct(task.share) + u" · оплачено по проекту "_s +
                                     _money(task.paidShare, !Currency::isForeign(task.currency)));
            share->setObjectName(u"shareLabel"_s);
            share->setTextFormat(Qt::PlainText);
            share->setStyleSheet(
                u"color:%1;background:rgba(211,32,39,0.14);border-radius:4px;padding:1px 6px;"_s.arg(
                    Theme::css(Theme::kAccent)));
            line->addWidget(share);
        }
        line->addStretch(1);
        column->addLayout(line);
    }
    // The report dims archived tasks, whereas the list of all tasks dims those for which _isDone()
    // holds.
    column->addWidget(cardFor(task, task.isArchived()));
    return entry;
}

// The callbacks hold their own copy of the task, so they do not depend on the model's rows, which
// a reload replaces. The right to delete is looked up when the card is built; without it onDelete
// stays unset.
TaskCard *ReportsScreen::cardFor(const DeskTask &task, bool dimmed)
{
    const QPointer<ReportsScreen> self(this);
    TaskCardActions actions;
    actions.onTap = [self, task] {
        if (self)
            self->_open(task);
    };
    actions.onDoubleTap = actions.onTap;
    if (AppSession::superAdmin || AppSession::canDeleteTasks)
        actions.onDelete = [self, task] {
            if (self)
                self->_deleteTask(task);
        };
    return new TaskCard(task, {.dimmed = dimmed}, std::move(actions));
}

// A read already out stops even a forced call, so one read runs at a time and, unlike _run(), no
// ticket is needed. Without force, a list that has been read is kept.
QCoro::Task<> ReportsScreen::_loadAll(bool force)
{
    if (d->allRead.pending() || (d->allRead.hasValue() && !force))
        co_return;
    const QPointer<ReportsScreen> self(this);
    d->allRead.asked();
    refreshAll();
    const QString actor = email;
    auto result = co_await ApiClient::reportAllTasks(actor);
    if (!self)
        co_return;
    // A refresh that failed keeps the list that was read and says so; the failure stays for the next change
    // the server tells of to read it again.
    const bool refreshFailed = !result && d->allRead.hasValue();
    d->allRead.noteRead(result);
    if (result)
        d->allModel.setTasks(std::move(*result));
    if (refreshFailed)
        showRefreshFailed(this, d->allRead.failure().kind);
    refreshAll();
}

QList<DeskTask> ReportsScreen::_allFiltered() const
{
    return d->allShown->shownTasks();
}

// Brings the whole list tab in line with the read status, the search and the panel's open flag. It
// is called after a load, a change of search and a toggle of the panel, so it must stay
// repeatable.
void ReportsScreen::refreshAll()
{
    // A read out holds the page, a refresh too; a failed one before any list is all the page says.
    if (d->allRead.pending()) {
        d->allBody->showLoading();
    } else if (d->allRead.stage() == ReadStatus::Stage::FailedFirst) {
        d->allErrorHint->set(ListIcon::error, u"Не удалось загрузить"_s, d->allRead.failure().words);
        d->allBody->showFailed();
    } else {
        d->allBody->showContent();
    }
    const int all = int(d->allModel.tasks().size());
    // Rows left after the search. With 120 tasks of which 7 pass, the label reads 7 out of 120;
    // without a search it gives just the 120.
    const int passing = d->allShown->rowCount();
    d->allCount->setText(d->search.isEmpty() ? u"Всего задач: %1"_s.arg(all)
                                             : u"Найдено: %1 из %2"_s.arg(passing).arg(all));
    const int active = d->search.activeCount();
    const QColor switchColor = active > 0 ? Theme::kAccent : Theme::kTextSecondary;
    d->searchSwitch->setText(active > 0 ? u"Поиск · %1"_s.arg(active) : u"Поиск"_s);
    d->searchSwitch->setIcon(QIcon(taskSearchPixmap(switchColor, 16)));
    d->searchSwitch->setStyleSheet(
        u"QPushButton{color:%1;border:1px solid %1;border-radius:6px;padding:4px 10px;}"_s.arg(
            Theme::css(switchColor)));
    if (d->searchOpen && !d->searchPanel) {
        d->searchPanel = new TaskSearchPanel(
            d->search,
            [this] {
                // Refiltering comes first, because the list's sync and the count in refreshAll()
                // both work from the rows that pass.
                d->allShown->refilter();
                d->allList->sync();
                refreshAll();
            },
            [this] {
                d->searchOpen = false;
                refreshAll();
            },
            passing, u"Поиск по всем задачам"_s);
        d->searchPanel->setFixedHeight(320);
        d->searchSlot->addWidget(d->searchPanel);
        d->searchPanel->setFocus();
    } else if (!d->searchOpen && d->searchPanel) {
        d->searchPanel->hide();
        // The close callback is run by the panel itself, so deleting it at once would destroy an
        // object whose code is still running. hide() removes it from view right away, and the null
        // pointer lets the next opening build a new one.
        d->searchPanel->deleteLater();
        d->searchPanel = nullptr;
    }
    if (d->searchPanel)
        d->searchPanel->setFound(passing);
    // Decided by the passing rows alone, so a search that lets none of 120 tasks through shows the
    // message in place of an empty list.
    d->allListStack->setCurrentIndex(passing > 0 ? 0 : 1);
    refreshExportButtons();
}

QPushButton *ReportsScreen::_exportBtn(std::function<QList<DeskTask>()> tasks, std::function<QString()> title,
                                       std::function<QList<TaskExportTotal>()> totals)
{
    auto *button = new QPushButton;
    button->setObjectName(u"exportButton"_s);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this, tasks, title, totals] {
        // The totals function may be empty, and calling an empty std::function throws, hence the
        // test.
        _export(tasks(), title(), totals ? totals() : QList<TaskExportTotal>());
    });
    d->exportButtons.append(button);
    // Gives the new button its text and icon. While the pages are being built, this reaches only
    // the buttons appended so far.
    refreshExportButtons();
    return button;
}

void ReportsScreen::refreshExportButtons()
{
    for (QPushButton *button : std::as_const(d->exportButtons)) {
        button->setEnabled(!d->exporting);
        button->setText(d->exporting ? u"Готовлю…"_s : u"Выгрузить"_s);
        button->setIcon(
            QIcon(listPixmap(d->exporting ? ListIcon::hourglass : ListIcon::download, Theme::kText, 16)));
    }
}

// The tasks, title and totals are held by value, so a reload during the format question or the
// export does not change what is written. Both formats need a second check that the screen is
// still there before the flag is cleared.
QCoro::Task<> ReportsScreen::_export(QList<DeskTask> tasks, QString title, QList<TaskExportTotal> totals)
{
    if (tasks.isEmpty()) {
        QToast::err(this, u"На экране пусто — выгружать нечего."_s);
        co_return;
    }
    const QPointer<ReportsScreen> self(this);
    // No format means the question was closed without a choice; the flag has not been set yet, so
    // there is nothing to undo.
    const auto format = co_await askExportFormat(this, u"Как выгрузить список?"_s);
    if (!self || !format)
        co_return;
    d->exporting = true;
    refreshExportButtons();
    const bool excel = *format == QString::fromLatin1(kExportExcel);
    std::optional<TaskExportOutcome> outcome;
    if (excel) {
        outcome = saveTasksExcel(this, tasks, email, title, totals);
    } else {
        // Printing reports only a failure. A print without one leaves outcome empty, and the
        // method then ends without a toast. The totals are not passed on here, only to the
        // workbook.
        const std::optional<QString> failure = co_await printTasksRegistry(tasks, email, title);
        if (failure)
            outcome = TaskExportOutcome{false, *failure};
    }
    if (!self)
        co_return;
    d->exporting = false;
    refreshExportButtons();
    if (!outcome)
        co_return;
    if (outcome->ok)
        QToast::ok(this, outcome->text);
    else
        QToast::err(this, outcome->text);
}

QCoro::Task<> ReportsScreen::_open(DeskTask task)
{
    // A click and a double click both open the task: the second of a double click finds it open already.
    Navigator *navigator = Navigator::of(this);
    // Pushing a screen makes it the top one, so a second call finds this test false. Outside a
    // navigator nothing is opened.
    if (navigator && navigator->top() == this)
        navigator->push(new TaskScreen(task.id, email, {.readOnly = true}));
    co_return;
}

// After a confirmed deletion both views are read again from the server instead of removing the row
// locally, since the report's totals depend on the task as well.
QCoro::Task<> ReportsScreen::_deleteTask(DeskTask task)
{
    const QPointer<ReportsScreen> self(this);
    const bool deleted = co_await deleteTaskWithConfirm(this, email, task.id, task.title, task.quilmoNum);
    if (!deleted || !self)
        co_return;
    // Skipped when no number has been run, as there is no report to renew. _run() takes its text
    // by value, so it can assign d->query while working from its own copy.
    if (!d->query.isEmpty())
        co_await _run(d->query);
    // The screen may have closed while the report was being read. Force is needed because a list
    // read earlier still holds the deleted task.
    if (self)
        co_await _loadAll(true);
}

const QList<ReportSuggest> &ReportsScreen::suggestions() const
{
    return d->suggest;
}

const QList<DeskTask> &ReportsScreen::reportTasks() const
{
    return d->reportModel.tasks();
}

const QList<DeskTask> &ReportsScreen::allTasks() const
{
    return d->allModel.tasks();
}

QString ReportsScreen::query() const
{
    return d->query;
}

bool ReportsScreen::isRunning() const
{
    return d->reportRead.pending();
}

bool ReportsScreen::isExporting() const
{
    return d->exporting;
}

// Also gives the words of a failed refresh, when the page still shows the older list; it is empty
// if the last read did not fail.
QString ReportsScreen::allError() const
{
    return d->allRead.failed() ? d->allRead.failure().words : QString();
}

QLineEdit *ReportsScreen::numberBox() const
{
    return d->box;
}

TaskCardList *ReportsScreen::list(const QString &key) const
{
    // Any key other than "all" gives the report's list.
    return key == u"all"_s ? d->allList : d->reportList;
}

QList<std::pair<QString, QString>> ReportsScreen::totals() const
{
    return d->totals;
}

/*
 * Shows the kitting tasks as cards drawn from one shared State: a gesture or an answer changes
 * State, then _internalView throws the old cards away and builds new ones. _loadKompl fills the
 * list and readItems fills the compositions by task id, for unfolding and printing alike. An
 * acceptance is tracked in a register outside the tab, and its success has the list read anew. The
 * coroutines can outlive the tab, so a QPointer is checked after a wait before members are touched
 * again.
 */
#include "procurement/kompl_tab.h"

#include "core/net/load_generation.h"
#include "core/records/prod_api.h"
#include "core/ui/cell_text.h"
#include "core/ui/copyable_number.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/plain_text.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "procurement/delivery_rules.h"
#include "procurement/kompl_parts_model.h"
#include "shared/click_frame.h"
#include "shared/print/print_registry.h"
#include "shared/task_icons.h"
#include "shared/task_list_icons.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 24;
// A longer composition scrolls inside its own table instead of stretching the card.
constexpr int kRowsInView = 14;
const auto kDot = u"   ·   "_s;
const MessageLook kFloatingLook{.placement = MessageBar::Placement::Floating};
// The action's name in the register of flights. The filter in the constructor, isAccepting and
// _acceptKompl have to share it, or an acceptance under way would not be noticed.
constexpr auto kAccept = "prod.task-kompl";

// Made without a parent; the layout it is added to gives it one.
QLabel *text(const QString &value, const QColor &color, int size, bool bold = false)
{
    return styledLabel(value, color, size, bold, nullptr);
}

QString titleOf(const ProdTask &task)
{
    return task.title.isEmpty() ? task.projectName : task.title;
}

} // namespace

// What the cards are drawn from, kept apart from them so that a rebuild loses neither the unfolded
// cards nor the compositions already read.
struct KomplTab::State
{
    QString email;
    std::function<void(int)> countChanged;
    ReadState<QList<ProdTask>> tasks;
    // Compositions by task id. A stored entry means the read succeeded, even when its list is
    // empty, and it is not asked for again.
    QHash<qint64, QList<ProdItem>> items;
    // Ids rather than positions, so the right cards stay unfolded when a new list comes in another
    // order.
    QSet<qint64> open;
    // Tasks whose composition is being read; it holds back a second request and puts the spinner
    // in the card.
    QSet<qint64> reading;
    // The words of the last failed read of a composition; the next unfolding reads again.
    QHash<qint64, QString> readFailed;
    // Numbers the list reads, so that only the answer to the latest one is used.
    LoadGeneration loads;

    QScrollArea *scroll = nullptr;
    LoadStatePage *page = nullptr; // the list, or the failure of its first read
    // The tables of the cards now on screen, owned by those cards; the pointers are good until the
    // next rebuild.
    QHash<qint64, QTableView *> views;
};

KomplTab::KomplTab(QString email, std::function<void(int count)> countChanged, QWidget *parent)
    : QWidget(parent), d(std::make_unique<State>())
{
    setObjectName(u"komplTab"_s);
    d->email = std::move(email);
    d->countChanged = std::move(countChanged);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    d->scroll = new QScrollArea;
    d->scroll->setWidgetResizable(true);
    d->scroll->setFrameShape(QFrame::NoFrame);
    d->page = new LoadStatePage(d->scroll, {.line = LoadStatePage::Line{Theme::kTextSecondary, 14, true},
                                            .retryText = u"Повторить"_s});
    // The loading state is set by hand, since _loadKompl draws nothing until its answer is there.
    connect(d->page, &LoadStatePage::retryRequested, this, [this] {
        d->page->showLoading();
        _loadKompl();
    });
    column->addWidget(d->page);
    _internalView();
    // An acceptance started from another tab, or from this one before it was closed, shows here.
    followFlights(
        this, [](const Api::ActionKey &key) { return key.action == QLatin1String(kAccept); },
        [this] { _internalView(); });
}

KomplTab::~KomplTab() = default;

const QList<ProdTask> &KomplTab::tasks() const
{
    // Gives the returned reference something lasting to point at while no list has been read.
    static const QList<ProdTask> none;
    return d->tasks.hasValue() ? d->tasks.value() : none;
}

bool KomplTab::isOpen(qint64 taskId) const
{
    return d->open.contains(taskId);
}

bool KomplTab::isReading(qint64 taskId) const
{
    return d->reading.contains(taskId);
}

bool KomplTab::isAccepting() const
{
    // Held by the register, so a tab opened again while an acceptance is out shows it too.
    const Api::Flights &flights = Api::Flights::instance();
    // One acceptance among the listed tasks is enough: with tasks 7 and 8 shown, accepting 7 marks
    // the button of 8 as well.
    return std::any_of(tasks().cbegin(), tasks().cend(), [&flights](const ProdTask &task) {
        return flights.underWay({kAccept, ApiClient::prodTaskRecord(task.id)});
    });
}

std::optional<QList<ProdItem>> KomplTab::items(qint64 taskId) const
{
    const auto it = d->items.constFind(taskId);
    // Tells "not read" from "read and empty": the first gives nothing, the second an empty list.
    if (it == d->items.cend())
        return std::nullopt;
    return *it;
}

QTableView *KomplTab::partsView(qint64 taskId) const
{
    // Null for a card that is folded, still reading, failed or without rows, as only a built table
    // is entered.
    return d->views.value(taskId);
}

const ReadStatus &KomplTab::listRead() const
{
    return d->tasks;
}

QCoro::Task<> KomplTab::_loadKompl()
{
    const QPointer self(this);
    // If two reads overlap, the older one's answer is dropped here even when it arrives last, so
    // it cannot overwrite the newer list.
    const auto ticket = d->loads.take();
    Api::Result<QList<ProdTask>> answer = co_await ApiClient::prodKomplTasks();
    if (!self || !d->loads.isLatest(ticket))
        co_return;
    // A failed read keeps the list shown: one blip must not read as an empty kitting; before any list the
    // failure is all there is to show, and the badge counts nothing.
    const bool failed = !answer;
    // The answer is moved away here, which is why its failure was noted on the line before.
    d->tasks.take(std::move(answer));
    if (d->countChanged)
        d->countChanged(d->tasks.hasValue() ? int(d->tasks->size()) : -1);
    // With an older list on screen the failure is only a message; without one, showRead puts it on
    // the page during the rebuild.
    if (failed && d->tasks.hasValue())
        showRefreshFailed(this, d->tasks.failure().kind);
    _internalView();
}

QCoro::Task<> KomplTab::_openKompl(ProdTask task)
{
    // remove() is true when the card was unfolded, so one call both tests and folds. Folding does
    // not cancel a read under way; its rows are stored all the same.
    if (d->open.remove(task.id)) {
        _internalView();
        co_return;
    }
    // Marked before the read starts, so that readItems' first redraw already shows the card
    // unfolded with its spinner.
    d->open.insert(task.id);
    co_await readItems(task);
}

QCoro::Task<> KomplTab::readItems(ProdTask task)
{
    const qint64 id = task.id;
    // A composition that is stored or on its way is not requested twice; the redraw still shows
    // the card's new fold state.
    if (d->items.contains(id) || d->reading.contains(id)) {
        _internalView();
        co_return;
    }
    d->reading.insert(id);
    // Has to go before a new read: _komplList looks at failures before stored rows, so the old
    // words would hide a composition read successfully afterwards.
    d->readFailed.remove(id);
    _internalView();
    const QPointer self(this);
    // The whole project is fetched; komplItems then picks the task's rows by its subarea.
    const Api::Result<ProdTree> tree = co_await ApiClient::prodProject(task.projectId);
    if (!self)
        co_return;
    d->reading.remove(id);
    // A failed read stores nothing, so that the next unfolding or print reads again.
    if (!tree)
        d->readFailed.insert(id, tree.error().words);
    else
        d->items.insert(id, komplItems(tree->items, task.subarea));
    _internalView();
}

QCoro::Task<> KomplTab::_acceptKompl(ProdTask task)
{
    // Clicks are delivered queued, so a second one can arrive after the first has started an
    // acceptance. The button's look alone would not stop it.
    if (isAccepting())
        co_return;
    const QPointer self(this);
    // Built outside the coroutine's awaited calls (GCC 12).
    const qint64 taskId = task.id;
    const ActionSend send = [this, taskId, email = d->email](Api::Flight &flight) {
        _internalView(); // the acceptance is out from here on
        return ApiClient::prodTaskKompl(flight, taskId, u"accept"_s, email);
    };
    // Two different words are in play: the request sends the action "accept", while the look is
    // given the state "accepted".
    const Api::DoneLook look = ApiClient::prodTaskKomplState(taskId, u"accepted"_s);
    const QString action = QString::fromUtf8(kAccept);
    // The same record key as in isAccepting, which finds the flight by action and record together.
    const QStringList records{ApiClient::prodTaskRecord(taskId)};
    const RecordsAction on{action, records};
    const Api::Result<> end = co_await runAction(this, on, send, look);
    if (!self)
        co_return;
    // Redrawn whatever the outcome, so that the buttons stop showing an acceptance under way.
    _internalView();
    // The card is not removed by hand: the list read anew decides what is left. After a failure
    // the list stays as it was.
    if (end)
        _loadKompl();
    else if (saysSomething(end))
        showMessage(this, end.error().words, kFloatingLook);
}

QCoro::Task<> KomplTab::_printKompl(ProdTask task)
{
    const QPointer self(this);
    // Rows already stored are printed without a request. Otherwise they are read first, and
    // printing from a folded card unfolds it on the way.
    if (!d->items.contains(task.id)) {
        // An unfolded card whose last read failed reads again rather than folding.
        if (d->open.contains(task.id) && d->readFailed.contains(task.id))
            co_await readItems(task);
        else
            co_await _openKompl(task);
        if (!self)
            co_return;
    }
    const QList<ProdItem> items = d->items.value(task.id);
    if (items.isEmpty()) {
        showMessage(this, u"По этой задаче строк не нашлось."_s, kFloatingLook);
        co_return;
    }
    QStringList subtitle;
    // A number below 1 counts as no number, here and on the card.
    if (task.quilmoNum >= 1)
        subtitle << u"№ "_s + QString::number(task.quilmoNum);
    subtitle << u"Внутренние поставки · комплектация"_s;
    if (!task.projectCustomer.isEmpty())
        subtitle << task.projectCustomer;
    QList<RegistryLine> lines;
    lines.reserve(items.size());
    for (const ProdItem &item : items)
        lines << RegistryLine::fromItem(item);
    // The subtitle joins whatever parts there are: with number 12 and no customer it has two, "№
    // 12" and the fixed heading.
    co_await printRegistry(this, std::move(lines), d->email, subtitle.join(kDot), titleOf(task));
}

void KomplTab::_internalView()
{
    // Taken before the page is replaced and put back at the end; otherwise each fold or answer
    // would throw the reader back to the top.
    const int scrolled = d->scroll->verticalScrollBar()->value();
    // Emptied before setWidget below destroys the tables these pointers lead to.
    d->views.clear();
    // The page shows the read's state by itself; without a list there are no cards to build.
    d->page->showRead(d->tasks);
    if (!d->tasks.hasValue())
        return;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (d->tasks->isEmpty()) {
        column->addStretch(1);
        auto *icon = new QLabel;
        icon->setPixmap(listPixmap(ListIcon::building, Theme::kTextSecondary, 56));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        QLabel *empty = text(u"На комплектации пусто"_s, Theme::kText, 16, true);
        empty->setObjectName(u"komplEmpty"_s);
        column->addWidget(empty, 0, Qt::AlignHCenter);
        QLabel *hint = text(u"Задачи появятся здесь, когда участок доведёт их до готовности и нажмёт "
                            u"«НА КОМПЛЕКТАЦИЮ»."_s,
                            Theme::kTextSecondary, 13);
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        column->addWidget(hint);
        column->addStretch(1);
    } else {
        for (const ProdTask &task : d->tasks.value())
            column->addWidget(card(task));
        // Takes up the spare height, so that a few cards stay at the top at their own size.
        column->addStretch(1);
    }
    // The scroll area deletes its previous widget here, with the cards and buttons on it. A card's
    // handler must therefore not reach this line while its own event is still being handled.
    d->scroll->setWidget(page);
    // The bar keeps the value within its range, so a list grown shorter ends up at its bottom.
    d->scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *KomplTab::card(const ProdTask &task)
{
    auto *frame = new QFrame;
    frame->setObjectName(u"komplCard"_s);
    frame->setProperty("taskId", task.id);
    frame->setStyleSheet(u"#komplCard{border:1px solid %1;border-radius:10px;background:%2;}"_s.arg(
        Theme::css(Theme::kBorder), Theme::css(Theme::kSurface)));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    const bool unfolded = d->open.contains(task.id);
    // A click on the top line, anywhere but on its buttons, folds or unfolds the card. Every gesture of a
    // card runs once its event is over: unfolding and accepting build the cards anew.
    auto *top = new ClickFrame([this, task] {
        // The task is held by value, since the list may be replaced before the queued call runs.
        // With the tab as its context, the call is dropped if the tab is gone by then.
        QMetaObject::invokeMethod(
            this, [this, task] { _openKompl(task); }, Qt::QueuedConnection);
    });
    top->setObjectName(u"komplTop"_s);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *chevron = new QLabel;
    QPixmap arrow = taskPixmap(TaskIcon::chevronDown, Theme::kAccent, 18);
    // The pixmap points down, as fits an unfolded card; turned by -90 degrees it points right for
    // a folded one.
    chevron->setPixmap(unfolded ? arrow : arrow.transformed(QTransform().rotate(-90)));
    row->addWidget(chevron);

    auto *info = new QVBoxLayout;
    info->setSpacing(2);
    auto *caption = new QHBoxLayout;
    caption->setSpacing(8);
    if (task.quilmoNum >= 1) {
        QLabel *number = text(u"№ "_s + QString::number(task.quilmoNum), Theme::kAccent, 11, true);
        number->setStyleSheet(
            u"border:1px solid %1;border-radius:4px;padding:0 4px;"_s.arg(Theme::css(Theme::kAccent)));
        caption->addWidget(copyableTaskNumber(this, task.quilmoNum, number, true));
    }
    caption->addWidget(text(u"УЧАСТОК ТЕРМИЧЕСКОЙ ОБРАБОТКИ"_s, Theme::kTextSecondary, 11));
    caption->addStretch(1);
    info->addLayout(caption);
    QLabel *title = text(titleOf(task), Theme::kText, 14, true);
    title->setObjectName(u"komplTitle"_s);
    title->setMinimumWidth(1);
    // With this policy the title's text does not count towards the card's width, so a long title
    // cannot push the buttons out of view.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setText(isolatedCellText(title->fontMetrics(), titleOf(task), 640));
    info->addWidget(title);
    QString facts = u"деталей "_s + QString::number(task.partCount);
    if (!task.projectCustomer.isEmpty())
        facts += kDot + task.projectCustomer;
    info->addWidget(text(facts, Theme::kTextSecondary, 12));
    row->addLayout(info, 1);

    auto *print = new QPushButton(u"ПЕЧАТЬ"_s);
    print->setObjectName(u"komplPrint"_s);
    print->setIcon(taskIcon(TaskIcon::print, Theme::kText));
    print->setCursor(Qt::PointingHandCursor);
    print->setStyleSheet(u"QPushButton{border:1px solid %1;border-radius:8px;padding:6px 12px;}"_s.arg(
        Theme::css(Theme::kBorder)));
    connect(
        print, &QPushButton::clicked, this, [this, task] { _printKompl(task); }, Qt::QueuedConnection);
    row->addWidget(print);
    auto *accept = new QPushButton(u"ПРИНЯТЬ ДЕТАЛИ"_s);
    accept->setObjectName(u"komplAccept"_s);
    accept->setIcon(taskIcon(TaskIcon::check, Qt::white));
    accept->setCursor(Qt::PointingHandCursor);
    showUnderWay(accept, isAccepting());
    accept->setStyleSheet(
        u"QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:6px 12px;"
        u"font-weight:bold;}QPushButton:disabled{background:%2;}"_s.arg(Theme::css(Theme::kAccent),
                                                                        Theme::css(Theme::kBorder)));
    connect(
        accept, &QPushButton::clicked, this, [this, task] { _acceptKompl(task); }, Qt::QueuedConnection);
    row->addWidget(accept);
    column->addWidget(top);

    // Only unfolded cards get a table, which keeps a long list of folded ones cheap to rebuild.
    if (unfolded) {
        column->addWidget(dividerLine(Theme::kBorder));
        column->addWidget(_komplList(task));
    }
    return frame;
}

// Draws one of four states, tested in this order: a read under way, a failed read, no rows, the
// table. The first that fits ends the method, so only a composition with rows gets an entry in the
// views.
QWidget *KomplTab::_komplList(const ProdTask &task)
{
    auto *box = new QWidget;
    box->setObjectName(u"komplList"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (d->reading.contains(task.id)) {
        auto *row = new QHBoxLayout;
        row->addWidget(new Spinner(16));
        row->addWidget(text(u"Читаю состав…"_s, Theme::kTextSecondary, 12));
        row->addStretch(1);
        column->addLayout(row);
        return box;
    }
    if (d->readFailed.contains(task.id)) {
        column->addWidget(text(d->readFailed.value(task.id), Theme::kTextSecondary, 12));
        return box;
    }
    const QList<ProdItem> items = d->items.value(task.id);
    if (items.isEmpty()) {
        column->addWidget(text(u"Строк по этой задаче не нашлось."_s, Theme::kTextSecondary, 12));
        return box;
    }
    // The box is the model's parent because a view does not own its model; both go when the card
    // is destroyed.
    auto *model = new KomplPartsModel(items, box);
    auto *head = new QHBoxLayout;
    head->addWidget(text(u"СОСТАВ"_s, Theme::kTextSecondary, 11, true));
    // Rows of 2, 2.5 and 1 give 3 positions and 5.5 pieces.
    QLabel *sums =
        text(u"позиций "_s + QString::number(items.size()) + u"   ·   штук "_s + komplQty(model->pieces()),
             Theme::kTextSecondary, 11);
    sums->setObjectName(u"komplSums"_s);
    head->addWidget(sums);
    head->addStretch(1);
    column->addLayout(head);

    auto *view = new QTableView;
    view->setObjectName(u"komplParts"_s);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // The parts are read here; the task is acted on by the buttons above them.
    view->setFocusPolicy(Qt::NoFocus);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    // Fixed heights and widths: nothing is measured per row, whatever the number of parts.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *columns = view->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    // These two share the width left by the fixed columns. They come after the call for all
    // sections, which would otherwise set them back to Fixed.
    columns->setSectionResizeMode(KomplPartsModel::name, QHeaderView::Stretch);
    columns->setSectionResizeMode(KomplPartsModel::designation, QHeaderView::Stretch);
    columns->resizeSection(KomplPartsModel::pp, 56);
    columns->resizeSection(KomplPartsModel::qty, 90);
    columns->resizeSection(KomplPartsModel::stages, 200);
    // The height follows the rows up to the limit, plus 4 px: 3 rows give 76 px, 14 rows and more
    // give 340 px.
    view->setFixedHeight(int(std::min<qsizetype>(items.size(), kRowsInView)) * kRowHeight + 4);
    view->setStyleSheet(
        u"QTableView{background:transparent;border:none;color:%1;}"_s.arg(Theme::css(Theme::kText)));
    column->addWidget(view);
    d->views.insert(task.id, view);
    return box;
}

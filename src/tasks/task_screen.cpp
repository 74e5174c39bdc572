/*
 * Builds the full-window task card and rebuilds its page whenever the state or the layout changes.
 * The constructor shows a first page and starts the load; refresh() then picks a spinner, an empty
 * note, or the wide or narrow body made of the card builders. Those builders dereference m_detail,
 * so they may run only once a task is loaded. The chat and the pickup block outlive each rebuild:
 * refresh() takes them out of the old page before it is deleted, and the new page takes them in
 * again. The parts for printing are fetched separately after each answer to a load.
 */
#include "tasks/task_screen.h"

#include "core/records/prod_api.h"
#include "core/ui/label_style.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "logistics/logi_chip.h"
#include "logistics/logi_task_block.h"
#include "shared/print/print_registry.h"
#include "shared/task_icons.h"
#include "tasks/task_card_parts.h"
#include "tasks/task_chat.h"
#include "tasks/task_status_widgets.h"

#include <QPlainTextEdit>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWideMargin = 24;
constexpr int kNarrowMargin = 20;
constexpr int kColumnGap = 16;
constexpr int kGap = 14;
constexpr int kBadgeSize = 22;

// The scroll area takes ownership of the content but has no parent itself; the caller must place
// it. Being resizable, it fits the content to its own width, which is why the horizontal bar can
// be off.
QScrollArea *scrolling(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

QWidget *centred(QWidget *piece)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(piece, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return box;
}

} // namespace

// What the card keeps between rebuilds. The scroll pointer lies inside the content, or is the
// content itself in the narrow layout, so it is valid only as long as that page.
struct TaskScreen::State
{
    QList<ProdItem> items;
    // The layout last chosen; resizeEvent compares the new width with it.
    bool wide = false;
    ScreenTitleBar *titleBar = nullptr;
    QLabel *title = nullptr;
    QToolButton *print = nullptr;
    QVBoxLayout *bodyLayout = nullptr;
    QWidget *content = nullptr;
    QScrollArea *scroll = nullptr; // the page's scrolling column, to keep its place over a reload
    // The pickup block, kept over the rebuilds of the page: what it read (and a refresh of it that failed)
    // stays shown instead of being read afresh into a new block.
    QPointer<LogiTaskBlock> logi;
};

TaskScreen::TaskScreen(qint64 taskId, const QString &actorEmail, TaskScreenOptions options, QWidget *parent)
    : TaskHost(taskId,
               TaskAccess{.actorEmail = actorEmail,
                          .readOnly = options.readOnly,
                          .allowToPlan = options.allowToPlan,
                          .observer = options.observer,
                          .canEditDocs = options.canEditDocs},
               options.canDeleteMessages, TaskHostPlace::card, parent),
      taskId(taskId), actorEmail(actorEmail), options(options), d(std::make_unique<State>())
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    d->titleBar = new ScreenTitleBar(u"Задача"_s, this);
    // Found by object name: the title bar must hold a label named "title", since refresh() uses
    // the pointer unchecked.
    d->title = d->titleBar->findChild<QLabel *>(u"title"_s);
    d->print = new QToolButton;
    d->print->setObjectName(u"printRegistry"_s);
    d->print->setIcon(taskIcon(TaskIcon::print, Theme::kText, 20));
    d->print->setToolTip(u"Распечатать реестр деталей заявки"_s);
    d->print->setAutoRaise(true);
    d->print->setCursor(Qt::PointingHandCursor);
    // Stays hidden until loadItems() has parts to print.
    d->print->hide();
    connect(d->print, &QToolButton::clicked, this, [this] { printItems(); });
    d->titleBar->addControl(d->print);
    root->addWidget(d->titleBar);
    d->bodyLayout = new QVBoxLayout;
    d->bodyLayout->setContentsMargins(0, 0, 0, 0);
    root->addLayout(d->bodyLayout, 1);
    d->wide = width() >= kWideFrom;
    // Must come after the state and the body layout exist, as refresh() uses both; it also gives
    // the window a page before the load is answered.
    refresh();
    load();
}

// Defined here because the unique_ptr can delete State only where the type is complete.
TaskScreen::~TaskScreen() = default;

bool TaskScreen::isWide() const
{
    return d->wide;
}

const QList<ProdItem> &TaskScreen::items() const
{
    return d->items;
}

// Runs for stale and failed loads too, so the parts are asked for again after each of them.
void TaskScreen::answered()
{
    loadItems();
}

// A failed or empty answer leaves the earlier parts and the print button as they were.
QCoro::Task<> TaskScreen::loadItems()
{
    // The screen may be closed while the request is out; no member may be touched after the await
    // until this pointer is checked.
    QPointer<TaskScreen> self(this);
    auto read = co_await ApiClient::prodSupplyTaskItems(m_taskId);
    if (!self || !read || read->isEmpty())
        co_return;
    d->items = std::move(*read);
    d->print->show();
}

// Works without a loaded task as well, with a general title and only the fixed middle piece. With
// number 15 and customer X the subtitle reads "№ 15   ·   Поставки · заявка с участка   ·
// заказчик: X". All texts are copied before the await, because a reload may replace m_detail
// meanwhile.
QCoro::Task<> TaskScreen::printItems()
{
    QStringList pieces;
    const DeskTask *task = m_detail ? &m_detail->task : nullptr;
    if (task && task->quilmoNum > 0)
        pieces << u"№ "_s + QString::number(task->quilmoNum);
    pieces << u"Поставки · заявка с участка"_s;
    if (task && !task->zakazchik.isEmpty())
        pieces << u"заказчик: "_s + task->zakazchik;
    const QString title = task ? task->title : u"Заявка"_s;
    QList<RegistryLine> lines;
    for (const ProdItem &item : std::as_const(d->items))
        lines << RegistryLine::fromItem(item);
    const QString subtitle = pieces.join(u"   ·   "_s);
    co_await printRegistry(this, lines, m_access.actorEmail, subtitle, title);
}

void TaskScreen::resizeEvent(QResizeEvent *event)
{
    TaskHost::resizeEvent(event);
    // Rebuilds only when the width crosses the limit: 899 to 900 does, 900 to 1200 does not.
    if ((width() >= kWideFrom) != d->wide) {
        d->wide = width() >= kWideFrom;
        refresh();
    }
}

void TaskScreen::refresh()
{
    if (m_detail)
        d->title->setText(u"№"_s + QString::number(m_detail->task.quilmoNum) + u" · "_s +
                          m_detail->task.statusLabel());
    else
        d->title->setText(u"Задача"_s);

    // Position and focus are read first, because hiding the chat and dropping the old page lose
    // both.
    const int scrolled = d->scroll ? d->scroll->verticalScrollBar()->value() : 0;
    const bool typing = m_chat->input()->hasFocus();
    // Painting is off during the swap, so the half-built page is not drawn; it must be turned on
    // again below.
    setUpdatesEnabled(false);
    m_chat->hide();
    // The chat sits in a card of the old page and would be deleted with it. Moved under the
    // screen, it keeps its state, including text being typed.
    m_chat->setParent(this);
    if (d->logi) {
        d->logi->hide();
        d->logi->setParent(this);
    }
    if (d->content) {
        d->bodyLayout->removeWidget(d->content);
        d->content->hide();
        d->content->setParent(nullptr);
        // Deleted later, not at once, since the rebuild may be running from a click on a button
        // inside this page.
        d->content->deleteLater();
    }
    // Pointed into the page just dropped. Only the two bodies set it again, so after a spinner or
    // an empty note no position is restored.
    d->scroll = nullptr;
    // Reading is true only while no task is shown, so a reload keeps the page instead of falling
    // back to the spinner.
    if (reading()) {
        d->content = centred(new Spinner(32));
    } else if (!m_detail) {
        d->content = centred(emptyNote(15));
    } else {
        d->content = d->wide ? wideBody() : narrowBody();
    }
    d->bodyLayout->addWidget(d->content);
    d->content->show(); // now, not from the queue: no frame without the content
    setUpdatesEnabled(true);
    // The page may now be a spinner or a note without the chat, and then there is nothing to
    // focus.
    if (typing && m_chat->isVisible())
        m_chat->input()->setFocus();
    if (d->scroll && scrolled > 0) {
        // The new scroll bar has no range until the page is laid out, and setValue would cut the
        // position to it, so this waits for the event loop. Another rebuild may delete the area
        // before then, hence the guarded pointer.
        QPointer<QScrollArea> scroll(d->scroll);
        QTimer::singleShot(0, this, [scroll, scrolled] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
}

QWidget *TaskScreen::headerCard()
{
    const DeskTask &task = m_detail->task;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(taskNumberChip(this, task.quilmoNum, options.numberCopyable, 13));
    row->addStretch(1);
    row->addWidget(taskStatusPill(task.status, 12));
    // The chip and the badges appear only when they have something to say: at 0 percent there is
    // no documents badge.
    if (!task.logiState.isEmpty())
        row->addWidget(logiChip(task.logiState, 11));
    if (task.docsPercent > 0)
        row->addWidget(docsBadge(int(task.docsPercent), kBadgeSize));
    if (arrivedUnpaid(*m_detail))
        row->addWidget(deliveredBadge(kBadgeSize));
    column->addLayout(row);
    auto *title = styledLabel(task.title, Theme::kText, 20, true, content, u"taskTitle"_s);
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title);
    if (!m_detail->taskText.isEmpty()) {
        auto *text =
            styledLabel(m_detail->taskText, Theme::kTextSecondary, 13, false, content, u"taskText"_s);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(text);
    }
    return taskCard(content);
}

QWidget *TaskScreen::detailsCard()
{
    std::function<void()> openDocs;
    // The function stays empty without the right to the documents. The call is qualified because
    // the local variable hides the method of the same name.
    if (canDocs())
        openDocs = [this] { TaskHost::openDocs(); };
    return taskCard(taskDetailRows(*m_detail, TaskRowsLook{}, openDocs));
}

// Returns null when there is nothing to offer, and callers must check for it. The cases go in
// order: read-only, observer, then the routes; the edit button can appear in each, as the edit
// right is independent of them.
QWidget *TaskScreen::actionsBar()
{
    const DeskTask &task = m_detail->task;
    const bool editable = canEditNow();
    const auto edit = [this] {
        QPushButton *button = editTaskButton();
        showBusyOn(button);
        connect(button, &QPushButton::clicked, this, [this] { openEdit(); });
        return button;
    };
    auto *bar = new QWidget;
    bar->setObjectName(u"actionsBar"_s);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // On a read-only screen a user with the edit right still gets the edit button; on a cancelled
    // task canEditNow() is false too, so the bar is dropped.
    if (readOnlyNow()) {
        if (!editable) {
            // The bar has no parent yet, so nobody else would delete it.
            delete bar;
            return nullptr;
        }
        column->addWidget(edit());
        return bar;
    }
    if (TaskRules::isObserver(m_access, task)) {
        auto *note = new QWidget(bar);
        note->setObjectName(u"observerNote"_s);
        // A plain QWidget paints a style sheet border only with this attribute; the name selector
        // keeps the border off the labels inside.
        note->setAttribute(Qt::WA_StyledBackground);
        note->setStyleSheet(
            u"#observerNote { border: 1px solid %1; border-radius: 8px; }"_s.arg(Theme::css(Theme::kBorder)));
        auto *line = new QHBoxLayout(note);
        line->setContentsMargins(10, 8, 10, 8);
        auto *eye = new QLabel(note);
        eye->setPixmap(taskPixmap(TaskIcon::eye, Theme::kTextSecondary, 18));
        line->addWidget(eye, 0, Qt::AlignTop);
        auto *text = styledLabel(
            editable ? u"Вы смотрите чужую задачу: двигать её по маршруту могут только автор и исполнитель. "
                       u"Писать в обсуждение и править данные вам разрешено."_s
                     : u"Вы смотрите чужую задачу: видно всё, но менять её могут только автор и исполнитель. "
                       u"Написать в обсуждение можно."_s,
            Theme::kTextSecondary, 12, false, note, u"text"_s);
        text->setWordWrap(true);
        line->addWidget(text, 1);
        column->addWidget(note);
        if (editable)
            column->addWidget(edit());
        return bar;
    }
    auto *routes = new QHBoxLayout;
    routes->setSpacing(10);
    int routeCount = 0;
    // Both routes can be offered at once: an assignee allowed to plan sees "Вновь взять в работу"
    // and "Отправить в план оплат" side by side at need_extra_pay.
    if (takeOffered()) {
        QPushButton *take = routeButton(
            TaskRules::isReturnedToAssignee(task.status) ? u"Вновь взять в работу"_s : u"Взять в работу"_s,
            true);
        showBusyOn(take);
        // Qualified because the local button hides the method of the same name.
        connect(take, &QPushButton::clicked, this, [this] { TaskHost::take(); });
        routes->addWidget(take, 1);
        ++routeCount;
    }
    if (canSendToPlan()) {
        QPushButton *plan = routeButton(task.status == u"paid_partial" ? u"Отправить остаток в план оплат"_s
                                                                       : u"Отправить в план оплат"_s,
                                        false);
        showBusyOn(plan);
        connect(plan, &QPushButton::clicked, this, [this] { openToPlan(); });
        routes->addWidget(plan, 1);
        ++routeCount;
    }
    if (routeCount == 0) {
        // The row was not yet added to the column, so it has to be deleted by hand.
        delete routes;
        if (!editable) {
            delete bar;
            return nullptr;
        }
        column->addWidget(edit());
        return bar;
    }
    if (editable)
        column->addWidget(edit());
    column->addLayout(routes);
    return bar;
}

// Creates the block on first use and afterwards only hands it the current task. Its callback
// reloads the whole card and holds a guarded pointer, so a call after the screen is gone does
// nothing.
QWidget *TaskScreen::logiBlock()
{
    if (d->logi)
        d->logi->setTask(m_detail->task);
    else
        d->logi = new LogiTaskBlock(m_detail->task, m_access.actorEmail, [self = QPointer<TaskScreen>(this)] {
            if (self)
                self->load();
        });
    return d->logi;
}

QWidget *TaskScreen::actionsCard()
{
    const bool actions = TaskRules::hasActions(m_access, m_detail->task);
    if (!actions && !canEditNow())
        return nullptr;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The caption follows the routes, not the edit right: an observer who may edit any task reads
    // "РЕДАКТИРОВАНИЕ", because hasActions() is false for observers.
    auto *captionLabel = new QLabel(actions ? u"КУДА МОЖНО ОТПРАВИТЬ"_s : u"РЕДАКТИРОВАНИЕ"_s, content);
    captionLabel->setObjectName(u"actionsCaption"_s);
    captionLabel->setFont(Theme::captionFont(13));
    column->addWidget(captionLabel);
    if (QWidget *bar = actionsBar())
        column->addWidget(bar);
    column->addWidget(logiBlock());
    QWidget *card = taskCard(content);
    card->setObjectName(u"actionsCard"_s);
    return card;
}

QWidget *TaskScreen::historyCard()
{
    return taskCard(taskHistoryBlock(m_detail->history));
}

// Puts the one lasting chat into a new card. It must be shown explicitly because refresh() hid it,
// and the drop target is set each time because the former card goes with the old page.
QWidget *TaskScreen::chatCard(bool fill)
{
    m_chat->setFill(fill);
    m_chat->showMessages(m_detail->chat, readOnlyNow());
    QWidget *card = taskCard(m_chat);
    card->setObjectName(u"chatCard"_s);
    m_chat->show();
    m_chat->acceptDropsOn(card);
    return card;
}

// Only the left column scrolls; the discussion stays beside it at full height. The columns share
// the width 3 to 2: at 900 pixels, 48 of margins and 16 of gap leave 836, about 502 and 334 if
// minimum sizes allow.
QWidget *TaskScreen::wideBody()
{
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(kWideMargin, kWideMargin, kWideMargin, kWideMargin);
    columns->setSpacing(kColumnGap);

    auto *left = new QWidget;
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(kColumnGap);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(kColumnGap);
    pair->addWidget(headerCard(), 1, Qt::AlignTop);
    pair->addWidget(detailsCard(), 1, Qt::AlignTop);
    leftColumn->addLayout(pair);
    if (QWidget *actions = actionsCard())
        leftColumn->addWidget(actions);
    leftColumn->addWidget(historyCard());
    leftColumn->addStretch(1);
    d->scroll = scrolling(left);
    columns->addWidget(d->scroll, 3);
    columns->addWidget(chatCard(true), 2);
    return body;
}

// Here the whole page scrolls, discussion included, so the chat does not fill. The scroll area is
// returned as the page itself.
QWidget *TaskScreen::narrowBody()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kNarrowMargin, kNarrowMargin, kNarrowMargin, kNarrowMargin);
    // Gaps are added by hand after each piece, so a missing action bar leaves no double gap.
    column->setSpacing(0);
    column->addWidget(headerCard());
    column->addSpacing(kGap);
    if (QWidget *bar = actionsBar()) {
        column->addWidget(bar);
        column->addSpacing(kGap);
    }
    column->addWidget(logiBlock());
    column->addWidget(detailsCard());
    column->addSpacing(kGap);
    column->addWidget(historyCard());
    column->addSpacing(kGap);
    column->addWidget(chatCard(false));
    column->addStretch(1);
    d->scroll = scrolling(page);
    return d->scroll;
}

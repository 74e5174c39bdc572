/*
 * Shows one task as a narrow card whose header and scrolling body are filled again on each
 * refresh. The constructor builds the lasting frame, the header buttons and the scroll area, then
 * starts the first load. refresh() refills the header and puts a spinner, an empty note or the
 * result of contentBody() into the scroll area. The chat and the pickup block outlive these
 * bodies: refresh() moves them to the panel before the old body is deleted, and contentBody()
 * places them in the new one. Task data, permissions and actions come from the TaskHost base.
 */
#include "tasks/quick_panel.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/ui/divider_line.h"
#include "core/ui/keys/escape_closes.h"
#include "core/ui/label_style.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "logistics/logi_task_block.h"
#include "shared/task_icons.h"
#include "tasks/task_card_parts.h"
#include "tasks/task_chat.h"
#include "tasks/task_status_widgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBadgeSize = 19;
constexpr int kLabelWidth = 100;
constexpr int kTextPx = 12;

QToolButton *headButton(const QString &name, TaskIcon icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(taskIcon(icon, Theme::kTextSecondary, 18));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The card's background, painted by the theme behind the panel's contents.
class Frame : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Theme::paintCard(painter, rect(), 12);
    }
};

} // namespace

struct QuickPanel::State
{
    // Kept because refreshHead() makes a new number chip each time.
    bool numberCopyable = false;
    std::function<void()> onChanged;
    QWidget *headInfo = nullptr;
    // The layout lasts as long as the panel; refreshHead() swaps just the pieces in it.
    QHBoxLayout *headInfoLayout = nullptr;
    QScrollArea *scroll = nullptr;
    // The pickup block, kept over the rebuilds of the body: what it read (and a refresh of it that failed)
    // stays shown instead of being read afresh into a new block.
    QPointer<LogiTaskBlock> logi;
};

// Most of the options go to the base as access rights; the copyable number is the one kept here.
// An empty onOpenFull or onClose leaves its header button without effect.
QuickPanel::QuickPanel(qint64 taskId, const QString &actorEmail, std::function<void()> onClose,
                       std::function<void()> onOpenFull, std::function<void()> onChanged,
                       QuickPanelOptions options, QWidget *parent)
    : TaskHost(taskId,
               TaskAccess{.actorEmail = actorEmail,
                          .readOnly = options.readOnly,
                          .allowToPlan = options.allowToPlan,
                          .canEditDocs = options.canEditDocs},
               options.canDeleteMessages, TaskHostPlace::panel, parent),
      d(std::make_unique<State>())
{
    d->numberCopyable = options.numberCopyable;
    d->onChanged = std::move(onChanged);
    setObjectName(u"quickPanel"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; the layout of the panel adopts it on the next line.
    auto *frame = new Frame;
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 10, 10, 10);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    d->headInfo = new QWidget(frame);
    d->headInfoLayout = new QHBoxLayout(d->headInfo);
    d->headInfoLayout->setContentsMargins(0, 0, 0, 0);
    d->headInfoLayout->setSpacing(6);
    head->addWidget(d->headInfo);
    head->addStretch(1);
    QToolButton *openFull = headButton(u"openFull"_s, TaskIcon::expand, u"Открыть полностью"_s, frame);
    connect(openFull, &QToolButton::clicked, this, [onOpenFull] {
        if (onOpenFull)
            onOpenFull();
    });
    QToolButton *close = headButton(u"close"_s, TaskIcon::close, u"Закрыть"_s, frame);
    connect(close, &QToolButton::clicked, this, [onClose] {
        if (onClose)
            onClose();
    });
    closeOnEscape(this, onClose);
    head->addWidget(openFull);
    head->addWidget(close);
    column->addLayout(head);
    column->addWidget(dividerLine(Theme::kBorder, frame, 1));

    d->scroll = new QScrollArea(frame);
    // The body follows the width of the panel, so long texts wrap instead of needing the
    // horizontal bar that is switched off below.
    d->scroll->setWidgetResizable(true);
    d->scroll->setFrameShape(QFrame::NoFrame);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(d->scroll, 1);

    // Created before the first load, so a change that arrives during that load is already being
    // watched for.
    auto *reload = new DelayedReload(
        this, [this] { return load(true); }, 0);
    reload->watch(Realtime::deskRev);
    reload->watch(Realtime::supplyRev);
    // Needs the header layout and the scroll area, so it comes after both are built. It gives the
    // panel a body before load() is called.
    refresh();
    load();
}

QuickPanel::~QuickPanel() = default;

// Choosing the task already shown does nothing, which spares a reload. Otherwise the switch must
// come before load(), so that the new task is the one read.
void QuickPanel::setTaskId(qint64 taskId)
{
    if (taskId == m_taskId)
        return;
    switchTask(taskId);
    load();
}

void QuickPanel::changed()
{
    if (d->onChanged)
        d->onChanged();
}

void QuickPanel::refreshHead()
{
    // takeAt() hands over the layout item, and deleting that item does not delete its widget. The
    // widget is therefore hidden, detached and deleted separately, and later, in case one of its
    // own events led here.
    while (QLayoutItem *item = d->headInfoLayout->takeAt(0)) {
        if (QWidget *piece = item->widget()) {
            piece->hide();
            piece->setParent(nullptr);
            piece->deleteLater();
        }
        delete item;
    }
    // Without a task the header keeps just its buttons.
    if (!m_detail)
        return;
    const DeskTask &task = m_detail->task;
    d->headInfoLayout->addWidget(taskNumberChip(this, task.quilmoNum, d->numberCopyable, 12));
    d->headInfoLayout->addWidget(taskStatusPill(task.status, 11));
}

// Replaces the whole body while keeping the reader's place, the typing focus and the two lasting
// widgets. What is to be restored has to be read first, before anything is hidden or moved.
void QuickPanel::refresh()
{
    refreshHead();
    // Hiding the chat takes the focus away from its input, so this is noted beforehand.
    const bool typing = m_chat->input()->hasFocus();
    const int scrolled = d->scroll->verticalScrollBar()->value();
    // Stops painting while the body is swapped, to avoid flicker. There must be no early return
    // before updates are switched on again below.
    setUpdatesEnabled(false);
    m_chat->hide();
    // The chat is a child of the old body and would be deleted with it; the panel holds it in the
    // meantime.
    m_chat->setParent(this);
    if (d->logi) {
        d->logi->hide();
        d->logi->setParent(this);
    }
    QWidget *body = nullptr;
    // Reading is tested first, so the spinner takes precedence even when details of a task are
    // present.
    if (reading()) {
        body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        layout->addWidget(new Spinner(28), 0, Qt::AlignCenter);
    } else if (!m_detail) {
        body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        layout->addWidget(emptyNote(14), 0, Qt::AlignCenter);
    } else {
        body = contentBody();
    }
    // setWidget() would delete the old body on the spot. Taking it out first allows a delayed
    // deletion, which matters if a button inside it started this refresh.
    if (QWidget *old = d->scroll->takeWidget()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    d->scroll->setWidget(body);
    if (m_detail && !reading()) {
        // Put the page back where the reader left it before it is painted.
        QCoreApplication::sendPostedEvents(body, QEvent::LayoutRequest);
        // A scroll bar clamps its value to its present range. Had the layout not been settled
        // above, the new body's range could still be 0 and a position of 300 would end up at the
        // top.
        d->scroll->verticalScrollBar()->setValue(scrolled);
    }
    setUpdatesEnabled(true);
    // The chat stays hidden beside a spinner or an empty note, so there the focus is not given
    // back.
    if (typing && m_chat->isVisible())
        m_chat->input()->setFocus();
}

// Needs m_detail to be set, which refresh() checks. The returned widget has no parent yet; the
// scroll area takes it over.
QWidget *QuickPanel::contentBody()
{
    const DeskTask &task = m_detail->task;
    auto *content = new QWidget;
    content->setObjectName(u"panelContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 6, 4);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto *title = styledLabel(task.title, Theme::kText, 15, true, content, u"taskTitle"_s);
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleRow->addWidget(title, 1);
    if (task.docsPercent > 0)
        titleRow->addWidget(docsBadge(int(task.docsPercent), kBadgeSize), 0, Qt::AlignTop);
    if (arrivedUnpaid(*m_detail))
        titleRow->addWidget(deliveredBadge(kBadgeSize), 0, Qt::AlignTop);
    column->addLayout(titleRow);
    // An empty label would still cost a line and the column's spacing.
    if (!m_detail->taskText.isEmpty()) {
        auto *text =
            styledLabel(m_detail->taskText, Theme::kTextSecondary, kTextPx, false, content, u"taskText"_s);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(text);
    }

    // Left empty when the documents may not be opened, so the rows get no action for them. The
    // call inside is qualified because the local variable hides the method of the same name.
    std::function<void()> openDocs;
    if (canDocs())
        openDocs = [this] { TaskHost::openDocs(); };
    column->addWidget(taskDetailRows(*m_detail, TaskRowsLook{kLabelWidth, kTextPx, true}, openDocs));

    // Stands outside the read-only check below, since canEditNow() decides on its own.
    if (canEditNow()) {
        QPushButton *edit = editTaskButton();
        showBusyOn(edit);
        connect(edit, &QPushButton::clicked, this, [this] { openEdit(); });
        column->addWidget(edit);
    }
    if (!readOnlyNow()) {
        // The two route buttons are decided independently, so both can appear. The wording of the
        // first depends on whether the task came back to its assignee.
        if (takeOffered()) {
            QPushButton *take =
                routeButton(TaskRules::isReturnedToAssignee(task.status) ? u"Вновь взять в работу"_s
                                                                         : u"Взять в работу"_s,
                            true);
            showBusyOn(take);
            connect(take, &QPushButton::clicked, this, [this] { TaskHost::take(); });
            column->addWidget(take);
        }
        // A partly paid task has just its remainder left to plan, and the button says so.
        if (canSendToPlan()) {
            QPushButton *plan =
                routeButton(task.status == u"paid_partial" ? u"Отправить остаток в план оплат"_s
                                                           : u"Отправить в план оплат"_s,
                            false);
            showBusyOn(plan);
            connect(plan, &QPushButton::clicked, this, [this] { openToPlan(); });
            column->addWidget(plan);
        }
    }
    // An existing block is given the fresh task and a new one is made only when there is none. Its
    // callback holds a guarded pointer, so a call after the panel is gone does nothing.
    if (d->logi)
        d->logi->setTask(task);
    else
        d->logi = new LogiTaskBlock(task, m_access.actorEmail, [self = QPointer<QuickPanel>(this)] {
            if (self)
                self->load(true);
        });
    column->addWidget(d->logi);
    column->addWidget(dividerLine(Theme::kBorder, content, 1));
    m_chat->setFill(false);
    m_chat->showMessages(m_detail->chat, readOnlyNow());
    m_chat->setParent(content);
    // refresh() hid the chat explicitly, and moving it to another parent does not undo that.
    m_chat->show();
    column->addWidget(m_chat);
    // Takes up the spare height, so a short card stays at the top instead of spreading out.
    column->addStretch(1);
    // Has to be repeated for each body, because the widget that receives the drops is new every
    // time.
    m_chat->acceptDropsOn(content);
    return content;
}

/*
 * Shows the event history of one task in a side panel that starts loading as soon as it is built.
 * The constructor lays out the title row and a scroll list wrapped in m_area, then calls
 * loadHistory, which fetches the task, stores its history or the failure in m_history and picks
 * the page m_area shows. showEntries turns a loaded history into one entryBlock per event. A retry
 * from m_area runs loadHistory again with the same key, and loadEnded follows a success as well as
 * a failure.
 */
#include "procurement/supply_history_panel.h"

#include "core/records/task_api.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/theme.h"
#include "shared/task_icons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *textLabel(const QString &text, const QColor &color, int pixelSize, QWidget *parent)
{
    QLabel *label = styledLabel(text, color, pixelSize, false, parent);
    label->setWordWrap(true);
    return label;
}

// A dot on the left and two stacked lines on the right: what happened, then time and actor. The
// column has the stretch, so long texts wrap in the width left beside the dot.
QWidget *entryBlock(const HistoryEntry &entry, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(u"historyEntry"_s);
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 4, 0, 4);
    auto *dot = new QLabel(u"●"_s, block);
    dot->setFont(Theme::bodyFont(9));
    setTextColor(dot, Theme::kAccent);
    dot->setAlignment(Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    // An event without details falls back to its action, so the line has text as long as either is
    // filled.
    auto *what = textLabel(entry.details.isEmpty() ? entry.action : entry.details, Theme::kText, 14, block);
    what->setObjectName(u"historyText"_s);
    auto *meta = textLabel(SupplyHistory::entryMeta(entry), Theme::kTextSecondary, 12, block);
    meta->setObjectName(u"historyMeta"_s);
    column->addWidget(what);
    column->addWidget(meta);
    row->addWidget(dot, 0, Qt::AlignTop);
    row->addLayout(column, 1);
    return block;
}

} // namespace

namespace SupplyHistory {

QString entryMeta(const HistoryEntry &entry)
{
    QStringList parts;
    // A time of 0 or below counts as unknown. Joining a list keeps the separator out when one part
    // is missing: an actor without a time gives just the name.
    if (entry.createdAt > 0)
        parts
            << QDateTime::fromMSecsSinceEpoch(entry.createdAt).toLocalTime().toString(u"dd.MM.yyyy  HH:mm"_s);
    if (!entry.actorName.isEmpty())
        parts << entry.actorName;
    return parts.join(u"  ·  "_s);
}

} // namespace SupplyHistory

SupplyHistoryPanel::SupplyHistoryPanel(const QString &num, const QString &taskId,
                                       std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_num(num)
{
    setObjectName(u"historyPanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(taskPixmap(TaskIcon::history, Theme::kAccent, 20));
    auto *title = new ElidedLabel(u"История движения  "_s + num, this);
    title->setObjectName(u"historyTitle"_s);
    title->setFont(Theme::bodyFont(15, QFont::Bold));
    auto *close = new QToolButton(this);
    close->setObjectName(u"historyClose"_s);
    close->setIcon(taskIcon(TaskIcon::close, Theme::kText));
    close->setToolTip(u"Закрыть"_s);
    close->setAutoRaise(true);
    // onClose is copied into the connection and may be empty. The panel does not hide or delete
    // itself here, so closing it is up to the callback.
    connect(close, &QToolButton::clicked, this, [onClose] {
        if (onClose)
            onClose();
    });
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 8, 0);
    scroll->setWidget(list);
    m_area = new LoadStatePage(scroll,
                               {.spinnerSize = 28,
                                .line = LoadStatePage::Line{.color = Theme::kTextSecondary, .wrap = true},
                                .emptyName = u"historyEmpty"_s,
                                .retryText = u"Повторить"_s},
                               this);
    column->addWidget(m_area, 1);
    // The lambda keeps its own copy of the untouched key, since loadHistory strips the prefix from
    // its parameter.
    connect(m_area, &LoadStatePage::retryRequested, this, [this, taskId] { loadHistory(taskId); });
    loadHistory(taskId);
}

// The key comes by value: it is edited here, and a reference could dangle once the coroutine
// waits.
QCoro::Task<> SupplyHistoryPanel::loadHistory(QString taskId)
{
    // The panel can be deleted during the fetch. self shows that afterwards, and no member may be
    // touched before it is checked.
    QPointer self(this);
    m_history.asked();
    m_area->showLoading();
    // The key without its first "quilmo_" is the desk task number; a plain number is one already.
    const qsizetype prefix = taskId.indexOf(u"quilmo_"_s);
    // Seven is the length of the prefix: "quilmo_512" becomes "512", then the id 512.
    if (prefix >= 0)
        taskId.remove(prefix, 7);
    bool ok = false;
    const qint64 id = taskId.toLongLong(&ok);
    // A key that is not a whole number of at least 1 sends no request and goes on with this
    // default TaskDetail.
    Api::Result<TaskDetail> task = TaskDetail{};
    if (ok && id >= 1)
        task = co_await ApiClient::fetchTask(id);
    if (!self)
        co_return;
    // A history that did not load is said so, never shown as a task without events.
    if (task)
        m_history.take(task->history);
    else
        m_history.take(Api::fail(task.error()));
    // The page follows m_history, so showEntries can rely on a value being there.
    if (m_history.hasValue())
        showEntries();
    else
        m_area->showFailed(u"Не удалось загрузить историю. "_s + m_history.failure().words);
    Q_EMIT loadEnded();
}

// Needs a loaded m_history. Rows are appended to m_list without clearing it, so filling the same
// panel twice would show its events twice.
void SupplyHistoryPanel::showEntries()
{
    if (m_history->isEmpty()) {
        m_area->showEmpty(u"Событий пока нет."_s);
        return;
    }
    for (const HistoryEntry &entry : m_history.value())
        m_list->addWidget(entryBlock(entry, m_list->parentWidget()));
    // The stretch takes the spare height, so a few entries stay together at the top.
    m_list->addStretch(1);
    m_area->showContent();
}

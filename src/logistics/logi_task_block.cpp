/*
 * Shows where the pickup request of one supply task stands and lets the user send or recall it.
 * The block starts hidden; _load() reads the task's state into m_info, and rebuild() makes the
 * content anew from m_info alone. Sending and recalling change nothing on screen by themselves:
 * each ends in another _load() and then tells the host through m_onChanged. Reloads also come from
 * the realtime revision and from setTask(), so several may overlap, and m_loads picks the one that
 * counts.
 */
#include "logistics/logi_task_block.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/hr_employee.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "logistics/logi_actions.h"
#include "logistics/logi_api.h"
#include "logistics/logi_request_dialog.h"
#include "shared/task_icons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString headlineOf(const LogiRequest &request)
{
    if (request.isDone()) {
        QString text = u"Груз забран"_s;
        // A doneAt below 1 means there is no time to show, so the headline goes without a date.
        // The milliseconds are read in local time, which decides the calendar day.
        if (request.doneAt >= 1)
            text += u' ' + _dmy(HrEmployee::toIso(QDateTime::fromMSecsSinceEpoch(request.doneAt).date()));
        if (!request.doneName.isEmpty())
            text += u" · "_s + request.doneName;
        return text;
    }
    if (request.status == u"route")
        return u"Забор груза: в маршруте логиста на "_s + _dmy(request.routeDate);
    return u"Забор груза: ждёт логиста"_s;
}

QLabel *iconLabel(const QColor &color)
{
    auto *icon = new QLabel;
    icon->setPixmap(taskPixmap(TaskIcon::truck, color, 18));
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

} // namespace

LogiTaskBlock::LogiTaskBlock(const DeskTask &task, const QString &actor, std::function<void()> onChanged,
                             QWidget *parent)
    : QWidget(parent), actor(actor), m_task(task), m_onChanged(std::move(onChanged))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 10, 0, 0);
    m_failed = new ReadFailedLine(this, u"logiReadFailed"_s, u"logiRetry"_s);
    connect(m_failed, &ReadFailedLine::retryRequested, this, [this] { _load(); });
    m_layout->addWidget(m_failed);
    // Nothing is known before the first answer, so the block takes no room until rebuild() finds
    // something to show.
    hide();
    auto *reload = new DelayedReload(
        this, [this] { return _load(); }, 0);
    reload->watch(Realtime::logiRev);
    // A send or recall out from here or another card of the task holds the buttons back until it settles.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        if (key.action.startsWith(u"logi."))
            rebuild();
    });
    _load();
}

void LogiTaskBlock::setTask(const DeskTask &task)
{
    // Compared before m_task is overwritten below; afterwards the two would always be equal and no
    // reload would start.
    const bool reload = task.id != m_task.id || task.logiState != m_task.logiState;
    // Another task must not show the request of the previous one while its own is read. A mere
    // change of logiState keeps the old content up until the answer comes.
    if (task.id != m_task.id)
        m_info.forget();
    m_task = task;
    // Also shows the block again where its host has moved it, as far as what it read asks.
    rebuild();
    if (reload)
        _load();
}

QCoro::Task<> LogiTaskBlock::_load()
{
    QPointer self(this);
    // Only the latest load applies: after a switch to another task a late answer of the previous one would
    // show its request, and "Отозвать" would recall it.
    const auto ticket = m_loads.take();
    const auto result = co_await LogiApi::byTask(actor, m_task.id);
    // The pointer is tested first: m_loads is a member and is gone once the block is destroyed.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // Success and failure both go into m_info; rebuild() then tells them apart by its stage.
    m_info.take(result);
    rebuild();
}

void LogiTaskBlock::rebuild()
{
    if (m_content) {
        // Not deleted on the spot: the rebuild may run from a click of one of its buttons.
        m_content->hide();
        // Leaving the parent also takes the old content out of the layout, so it does not sit
        // beside the new one until the event loop deletes it.
        m_content->setParent(nullptr);
        m_content->deleteLater();
        m_content = nullptr;
    }
    // With nothing read so far, the failure line is all there is to show.
    if (m_info.stage() == ReadStatus::Stage::FailedFirst) {
        m_failed->say(u"Заявка на забор груза не загрузилась. "_s + m_info.failure().words);
        show();
        return;
    }
    // A failed refresh keeps what the block showed and says so on its own line, beside what it concerns,
    // with «Повторить».
    const bool refreshFailed = m_info.stage() == ReadStatus::Stage::FailedRefresh;
    if (refreshFailed)
        m_failed->say(failedRefreshText(m_info.failure().kind));
    else
        m_failed->hide();
    const bool hasItem = m_info.hasValue() && m_info->item;
    // There is nothing to offer when no value is held, or when there is neither a request nor
    // leave to send one. The block then stays visible only to carry the line about a failed
    // refresh.
    if (!m_info.hasValue() || (!hasItem && !m_info->canSend)) {
        setVisible(refreshFailed);
        return;
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (hasItem)
        column->addWidget(statusBox(*m_info->item, m_info->canRecall));
    if (m_info->canSend) {
        auto *send = new QPushButton(u"Отправить на забор груза"_s);
        send->setIcon(QIcon(taskPixmap(TaskIcon::truck, Theme::kAccent, 16)));
        send->setCursor(Qt::PointingHandCursor);
        // Read once per rebuild; the Flights::changed connection rebuilds when the send starts or
        // settles, which brings the button up to date.
        send->setEnabled(!LogiActions::taskSendUnderWay(m_task.id));
        send->setStyleSheet(u"QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                            " border-radius: 10px; padding: 7px 14px; font-weight: 600; }"
                            "QPushButton:disabled { color: %2; border-color: %2; }"_s.arg(
                                Theme::css(Theme::kAccent), Theme::css(Theme::kTextSecondary)));
        connect(send, &QPushButton::clicked, this, [this] { _send(); });
        auto *row = new QHBoxLayout;
        row->addWidget(send);
        row->addStretch(1);
        column->addLayout(row);
    }
    m_layout->addWidget(m_content);
    show();
}

QWidget *LogiTaskBlock::statusBox(const LogiRequest &request, bool canRecall)
{
    const QColor color = request.isDone() ? Theme::kSuccess : Theme::kAccent;
    // Made without a parent: the box gets its owner when rebuild() adds it to the column of
    // m_content.
    auto *box = new QFrame;
    box->setObjectName(u"logiStatus"_s);
    QColor fill = color;
    fill.setAlphaF(0.07);
    QColor border = color;
    border.setAlphaF(0.45);
    // The rule is bound to the object name because QLabel is a QFrame too, and a plain QFrame rule
    // would draw a border round both text lines and the icon. HexArgb carries the alpha set above,
    // which the default colour name leaves out.
    box->setStyleSheet(
        u"QFrame#logiStatus { background: %1; border: 1px solid %2; border-radius: 10px; }"_s.arg(
            fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(iconLabel(color));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel *headline = plainLabel(headlineOf(request), nullptr);
    headline->setObjectName(u"logiHeadline"_s);
    headline->setWordWrap(true);
    setTextColor(headline, color);
    QFont bold = headline->font();
    bold.setWeight(QFont::Bold);
    headline->setFont(bold);
    QLabel *detail = plainLabel(request.address + u" · "_s + request.contact + u", "_s + request.phone +
                                    u" · срок "_s + _dmy(request.deadline),
                                nullptr);
    detail->setObjectName(u"logiDetail"_s);
    detail->setWordWrap(true);
    setTextColor(detail, Theme::kTextSecondary);
    lines->addWidget(headline);
    lines->addWidget(detail);
    row->addLayout(lines, 1);
    if (canRecall) {
        auto *recall = new QPushButton(u"Отозвать"_s);
        recall->setFlat(true);
        recall->setCursor(Qt::PointingHandCursor);
        recall->setEnabled(!LogiActions::requestUnderWay(request.id));
        recall->setStyleSheet(u"QPushButton { color: %1; border: none; font-weight: 600; }"_s.arg(
            Theme::css(Theme::kTextSecondary)));
        // The request is captured by value, since the reference points into m_info, which a later
        // load may replace while the button still stands.
        connect(recall, &QPushButton::clicked, this, [this, request] { _recall(request); });
        row->addWidget(recall, 0, Qt::AlignVCenter);
    }
    return box;
}

// Opens the request dialog prefilled from the task; the task id ties the new request to it. A
// dialog closed without saving leaves the block as it is.
QCoro::Task<> LogiTaskBlock::_send()
{
    QPointer self(this);
    LogiRequestDialogArgs args;
    args.company = m_task.supplier;
    args.orderNo = m_task.nomerScheta;
    args.taskId = m_task.id;
    args.taskNum = m_task.quilmoNum;
    const bool saved = co_await showLogiRequestDialog(this, actor, args);
    if (!self || !saved)
        co_return;
    co_await _load();
    // Checked again because _load() waited too, and the block may have gone meanwhile.
    if (self && m_onChanged)
        m_onChanged();
}

// The request comes by value: a rebuild during one of the waits may delete the button and the copy
// its click handler holds.
QCoro::Task<> LogiTaskBlock::_recall(LogiRequest request)
{
    QPointer self(this);
    // Built outside the coroutine's awaits.
    const Api::ActionKey key = LogiActions::requestKey(u"logi.cancel"_s, request.id);
    const Api::DoneLook look = LogiActions::recalledLook(actor, m_task.id, request.id);
    // Asked before the confirmation, so that the user does not answer a question whose action
    // cannot start. Another action may still begin while the question is open, which is why the
    // flight is taken only after it.
    if (LogiActions::requestUnderWay(request.id)) {
        QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    ConfirmDeleteOptions options;
    options.permanent = false;
    options.confirmText = u"Отозвать"_s;
    const bool confirmed = co_await confirmDelete(
        this, u"Отозвать забор груза?"_s,
        u"Заявка пропадёт из пула логиста, метка «Забор груза» у задачи погаснет."_s, options);
    if (!self || !confirmed)
        co_return;
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing is sent. The message appears only if this very action is under way;
    // otherwise the recall ends without a word from here.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    const Api::Result<> sent = co_await LogiApi::cancel(*flight, actor, request.id);
    if (!self)
        co_return;
    const std::optional<Api::Result<>> result = co_await LogiActions::outcome(this, *flight, sent, look);
    if (!self || !result)
        co_return;
    // The flight is held until the outcome is known and let go before the reload, so the recall no
    // longer counts as out while the new state is drawn.
    flight.reset();
    if (!*result) {
        QToast::err(this, result->error().words);
        co_return;
    }
    QToast::ok(this, u"Забор груза отозван"_s);
    co_await _load();
    if (self && m_onChanged)
        m_onChanged();
}

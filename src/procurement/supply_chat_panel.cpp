/*
 * Shows the discussion of one task at a time and, with the right to write, sends text and files to
 * it. open() resets the state and starts loadChat(), whose answer passes through the read status
 * into m_chat; showMessages() then derives the day rows and their keys, and the list asks
 * buildRow() for widgets. Tickets and m_open keep late answers off the screen. Whether the input
 * row is busy comes from the shared registry of flights plus m_picking, so refreshInputRow() has
 * to follow a change of either or of the task.
 */
#include "procurement/supply_chat_panel.h"

#include "core/net/api_base.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/ui/elided_label.h"
#include "core/ui/load_state_page.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/screen_message.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "core/ui/upload_figure_line.h"
#include "messenger/chat_attachments.h"
#include "messenger/chat_icons.h"
#include "shared/chat/chat_days.h"
#include "shared/chat/chat_input.h"
#include "shared/chat/composer_row.h"
#include "shared/chat/day_separator.h"
#include "shared/chat/message_bubble.h"
#include "shared/chat/message_list_view.h"
#include "shared/task_icons.h"
#include "tasks/task_chat_files.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The action names by which ofThisChat() knows a flight. sendChat() takes its flight under kSend;
// kFile is only compared here, so it has to match the name used for the upload.
constexpr auto kSend = "supply.chat-send";
constexpr auto kFile = "task.chat-file";

constexpr int kAttachWidth = 44;
constexpr int kInputMaxLines = 4;
// The pause between a stored message and the read that brings it into the list.
constexpr auto kReloadAfterSend = 2s;
const auto kOwnPrefix = u"quilmo_"_s;

QLabel *mutedLabel(const QString &text, int pixelSize, QWidget *parent)
{
    // Plain text, so that markup characters in the words show as typed.
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(u"color:%1;font-size:%2px;"_s.arg(Theme::css(Theme::kTextSecondary)).arg(pixelSize));
    return label;
}

QString boxStyle()
{
    return u"border:1px solid %1;border-radius:8px;padding:8px;"_s.arg(Theme::css(Theme::kBorder));
}

// The file of a message: the attachment when the server gives its address, else its name beside a clip.
QWidget *fileOf(const ChatMessage &message)
{
    const QString fileName = message.fileName.isEmpty() ? u"Вложение"_s : message.fileName;
    if (const QString url = message.fileUrl(); !url.isEmpty())
        return new ChatAttachment(url, fileName, message.fileExt, message.fileSize);
    auto *box = new QWidget;
    box->setObjectName(u"plainAttachment"_s);
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box, otherwise the labels inside it would get the border too.
    box->setStyleSheet(u"QWidget#plainAttachment{%1}"_s.arg(boxStyle()));
    auto *row = new QHBoxLayout(box);
    auto *clip = new QLabel(box);
    clip->setPixmap(taskPixmap(TaskIcon::paperClip, Theme::kTextSecondary, 18));
    auto *label = new QLabel(fileName, box);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(clip);
    row->addWidget(label, 1);
    return box;
}

// One message: the author's line, then the file or the text.
QWidget *chatBubble(const ChatMessage &message)
{
    QFont bold;
    bold.setBold(true);
    QFont small;
    small.setPixelSize(11);
    return new MessageBubble({.name = u"chatBubble"_s,
                              .avatar = MessageBubble::Avatar::inHeader,
                              .avatarPx = 26,
                              // The right margin keeps the text clear of the scroll bar.
                              .margins = {0, 4, 8, 4},
                              .headerSpacing = 8,
                              .columnSpacing = 4,
                              .nameFont = bold,
                              .nameElided = false,
                              .timeFont = small,
                              .timeColor = Theme::kTextSecondary,
                              .timeName = u"chatTime"_s,
                              .textName = u"chatText"_s,
                              .textStyle = u"QLabel{%1}"_s.arg(boxStyle()),
                              .textFlags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard,
                              .attachment = {}},
                             {.authorEmail = message.authorEmail,
                              .authorName = message.author,
                              .shownName = message.author.isEmpty() ? u"Неизвестный"_s : message.author,
                              .nameColor = Theme::kAccent,
                              .time = SupplyChat::chatTime(message.ts),
                              .text = message.isFile ? QString() : message.text,
                              .attachment = message.isFile ? fileOf(message) : nullptr},
                             {});
}

// The clip (for a task of our own desk), the field and the send button, which a spinner stands in for while
// a send runs.
ComposerRow *composer(QWidget *parent)
{
    return new ComposerRow(
        {.margins = {},
         .buttons = {},
         .attach = {{.name = u"chatAttach"_s,
                     .icon = taskIcon(TaskIcon::paperClip, Theme::kTextSecondary, 20),
                     .tip = u"Приложить файл"_s,
                     .fixed = {kAttachWidth, 0},
                     .whileBusy = ComposerRow::WhileBusy::hidden}},
         // The side panel is narrow: an empty input is as tall as its whole hint, not cut after "отправить,".
         .input = {.maxLines = kInputMaxLines,
                   .keypadEnter = ChatInput::KeypadEnter::sends,
                   .hint = ChatInput::Hint::shownWhole,
                   .roomBelow = 2},
         .inputName = u"chatInput"_s,
         .hint = u"Написать сообщение…   (Enter — отправить, Shift+Enter — новая строка)"_s,
         .send = {.name = u"chatSend"_s,
                  .icon = taskIcon(TaskIcon::send, Theme::kAccent, 20),
                  .tip = u"Отправить"_s,
                  .whileBusy = ComposerRow::WhileBusy::hidden},
         .spinner = ComposerRow::Spinner::insteadOfSend,
         .spinnerPx = 18,
         .spinnerColor = Theme::kAccent},
        parent);
}

QToolButton *iconButton(const QIcon &icon, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

namespace SupplyChat {

// Words a time for the reader's own time zone: a message of today at 09:05 gives "09:05", one of 4
// March seen later gives "04.03 09:05". A time below 1 counts as unknown and gives an empty
// string.
QString chatTime(qint64 ms, const QDateTime &now)
{
    if (ms < 1)
        return {};
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    const QDate today = now.toLocalTime().date();
    return at.date() == today ? at.toString(u"HH:mm"_s) : at.toString(u"dd.MM HH:mm"_s);
}

// Takes the number out of a key with our prefix: "quilmo_57" gives 57, while "57", "quilmo_" and
// "quilmo_x" give 0. A negative number would come through as it is, so callers test for at least
// 1.
qint64 ourTaskId(const QString &taskKey)
{
    if (!taskKey.startsWith(kOwnPrefix))
        return 0;
    bool ok = false;
    const qint64 id = taskKey.mid(kOwnPrefix.size()).toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace SupplyChat

SupplyChatPanel::SupplyChatPanel(const QString &email, bool canWrite, QWidget *parent)
    : QWidget(parent), m_email(email), m_canWrite(canWrite)
{
    setObjectName(u"chatPanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(taskPixmap(TaskIcon::chat, Theme::kAccent, 20));
    m_title = new ElidedLabel({}, this);
    m_title->setObjectName(u"chatTitle"_s);
    m_title->setStyleSheet(u"font-weight:bold;font-size:15px;"_s);
    auto *refresh = iconButton(chatIcon(ChatIcon::reload, Theme::kText), u"Обновить"_s, this);
    refresh->setObjectName(u"chatRefresh"_s);
    auto *closeButton = iconButton(taskIcon(TaskIcon::close, Theme::kText), u"Закрыть"_s, this);
    closeButton->setObjectName(u"chatClose"_s);
    connect(refresh, &QToolButton::clicked, this, [this] { loadChat(); });
    connect(closeButton, &QToolButton::clicked, this, &SupplyChatPanel::closeRequested);
    titleRow->addWidget(icon);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(refresh);
    titleRow->addWidget(closeButton);
    column->addLayout(titleRow);

    // A long discussion costs widgets only for the rows in view.
    m_list = new MessageListView([this](int row) { return buildRow(row); });
    m_list->setObjectName(u"chatList"_s);
    // Lets eventFilter() see the list's resizes before the list handles them.
    m_list->installEventFilter(this);
    m_area = new LoadStatePage(m_list,
                               {.spinnerSize = 28,
                                .label =
                                    [](QWidget *parent) {
                                        QLabel *label = mutedLabel({}, 14, parent);
                                        label->setAlignment(Qt::AlignCenter);
                                        return label;
                                    },
                                .emptyName = u"chatEmpty"_s,
                                .retryText = u"Повторить"_s},
                               this);
    // A retry goes back to the reading stage, which swaps the failure for the spinner at once. The
    // refresh button skips this, so it leaves the shown messages in place while it reads.
    connect(m_area, &LoadStatePage::retryRequested, this, [this] {
        m_read.asked();
        showMessages();
        loadChat();
    });
    // Gives the page its words for an empty talk, which showMessages() later shows without
    // repeating them; the next call makes loading the state that is seen first.
    m_area->showEmpty(u"В обсуждении пока нет сообщений."_s);
    m_area->showLoading();
    column->addWidget(m_area, 1);

    // Without the right to write, m_figure, m_composer and m_input stay null. Code that touches
    // them checks m_canWrite or m_input first, or is reached only from the composer.
    if (m_canWrite) {
        m_figure = new UploadFigureLine(this);
        column->addWidget(m_figure);
        m_composer = composer(this);
        connect(m_composer, &ComposerRow::attachRequested, this, [this] { attachChatFile(); });
        connect(m_composer, &ComposerRow::sendRequested, this, [this] { sendChat(); });
        m_input = m_composer->field();
        column->addWidget(m_composer);
    } else {
        auto *readOnly = mutedLabel(u"Нет права писать в чат — только просмотр."_s, 13, this);
        readOnly->setObjectName(u"chatReadOnly"_s);
        readOnly->setAlignment(Qt::AlignCenter);
        column->addWidget(readOnly);
    }
    m_chatReload = new DelayedReload(
        this, [this] { return loadChat(); }, 0);
    connect(&Realtime::chatTaskRev, &ObservableInt::changed, this, &SupplyChatPanel::onChatRealtime);
    // A message or file of this discussion sent from a panel closed since shows here under way.
    followFlights(
        this, [this](const Api::ActionKey &key) { return ofThisChat(key); }, [this] { refreshInputRow(); });
    refreshInputRow();
}

// Tells whether a flight belongs to the task on show. Records start with the task and a bar, and
// the bar matters: without it, task "quilmo_5" would also claim the flights of "quilmo_57". Text
// is filed under the full task key, a file under the bare number, so a task without our prefix
// never matches a file.
bool SupplyChatPanel::ofThisChat(const Api::ActionKey &key) const
{
    if (m_taskId.isEmpty())
        return false;
    if (key.action == QLatin1String(kSend))
        return key.record.startsWith(m_taskId + u'|');
    const qint64 ours = SupplyChat::ourTaskId(m_taskId);
    return ours >= 1 && key.action == QLatin1String(kFile) && key.record.startsWith(u"%1|"_s.arg(ours));
}

bool SupplyChatPanel::sending() const
{
    // m_picking covers the time in which a file is being chosen and no flight exists yet. The
    // registry covers the rest, including sends that another panel began for this task.
    return m_picking || Api::Flights::instance().anyUnderWay(
                            [this](const Api::ActionKey &key) { return ofThisChat(key); });
}

// Switches the panel to a task. The id is set first because the calls below read it, and the old
// messages and read status go before showMessages(), so that the previous discussion is never seen
// under the new title.
void SupplyChatPanel::open(const QString &num, const QString &taskId)
{
    m_open = true;
    m_taskId = taskId;
    m_num = num;
    m_chat.clear();
    clearList();
    m_read.forget();
    m_read.asked();
    // Asks for the newest message at the bottom once the first rows arrive.
    m_toEnd = true;
    m_title->setFullText(u"Обсуждение · Задача "_s + num);
    showMessages();
    refreshInputRow();
    loadChat();
}

// Hides the discussion without forgetting it: the task, the messages and the typed text stay,
// unlike in close(). An answer still on its way is made outdated.
void SupplyChatPanel::hideForOther()
{
    m_open = false;
    m_loads.invalidate();
}

void SupplyChatPanel::close()
{
    m_open = false;
    // Outdates a read still on its way, so its answer cannot fill the list emptied below.
    m_loads.invalidate();
    m_taskId.clear();
    m_num.clear();
    m_chat.clear();
    clearList();
    if (m_input)
        m_input->clear();
}

// Reads the discussion of the current task. Messages already shown stay in place while the read
// runs, so a reload does not flicker through the spinner.
QCoro::Task<> SupplyChatPanel::loadChat()
{
    if (m_taskId.isEmpty())
        co_return;
    QPointer self(this);
    // A newer read, hideForOther() or close() makes this ticket outdated.
    const auto ticket = m_loads.take();
    auto messages = co_await ApiClient::fetchChat(m_taskId);
    // A late answer for a task no longer shown, or after the panel closed, is dropped.
    if (!self || !m_loads.isLatest(ticket) || !m_open) {
        // The end of a read is announced even when its answer is dropped, so a listener is not
        // left waiting. Only a destroyed panel, or a call without a task, ends without the signal.
        if (self)
            Q_EMIT loadEnded();
        co_return;
    }
    // A failed reload keeps the messages shown; a failed first read is said, never shown as an empty talk.
    if (m_read.noteRead(messages) == ReadStatus::Stage::Shown)
        m_chat = std::move(*messages);
    showMessages();
    Q_EMIT loadEnded();
}

void SupplyChatPanel::onChatRealtime()
{
    // The revision moves for any task's chat, so the id is compared before a reload is asked for.
    // A hidden panel does not read.
    if (m_open && Realtime::chatTaskId == m_taskId)
        m_chatReload->request();
}

// Brings the area in line with the read status and the messages. A failed refresh passes both
// tests below and goes on to show the messages kept from before.
void SupplyChatPanel::showMessages()
{
    if (m_read.stage() == ReadStatus::Stage::Reading) {
        m_area->showLoading();
        return;
    }
    if (m_read.stage() == ReadStatus::Stage::FailedFirst) {
        m_area->showFailed(m_read.failure().words);
        clearList();
        return;
    }
    if (m_chat.isEmpty()) {
        m_area->showEmpty();
        clearList();
        return;
    }
    // The newest message sits at the bottom edge when the chat opens, and stays there on a reload unless
    // the reader has scrolled up.
    const bool toEnd = m_toEnd || m_area->state() != LoadStatePage::State::Content ||
                       m_list->position() >= m_list->endPosition();
    // Spent only when rows are really shown: the returns above leave it set, so a chat that opens
    // empty still starts at its end when the first message comes.
    m_toEnd = false;
    // A key holds everything its row shows, so a reload keeps the rows that did not change.
    DayRows rows = dayRows(m_chat, &ChatMessage::ts, [this](int i) {
        const ChatMessage &message = m_chat.at(i);
        const size_t content = qHashMulti(0, message.author, message.authorEmail, message.text,
                                          message.isFile, message.fileName, message.fileExt, message.fileSize,
                                          message.fileUrl(), SupplyChat::chatTime(message.ts));
        // The index is part of the key. When a fourth message joins three unchanged ones, the
        // first three keys stay the same and only the new row needs a widget. The worded time is
        // hashed too, so a row is rebuilt once its message is no longer from today.
        return u"%1|%2"_s.arg(i).arg(content);
    });
    // The rows are stored before the list gets its keys, because the list calls buildRow(), which
    // reads m_rows.
    m_rows = std::move(rows.rows);
    m_area->showContent();
    m_list->setRows(rows.keys);
    // The jump comes after setRows(), since the end lies elsewhere before the new rows are in.
    if (toEnd)
        m_list->jumpToEnd();
}

void SupplyChatPanel::clearList()
{
    // The rows read the messages they show: they go together.
    m_rows.clear();
    m_list->setRows({});
}

// Makes the widget of one row, a day separator or a message. The row must be within m_rows, and
// m_rows must match m_chat, so the two are replaced together with no await in between.
QWidget *SupplyChatPanel::buildRow(int row)
{
    return dayRowWidget<ChatMessage>(m_rows.at(row), m_chat, &ChatMessage::ts, chatBubble);
}

void SupplyChatPanel::refreshInputRow()
{
    if (!m_canWrite)
        return;
    // A file can be attached only to a task with our prefix, because the upload needs its number.
    m_composer->setAttachAllowed(SupplyChat::ourTaskId(m_taskId) >= 1);
    m_composer->setBusy(sending());
}

bool SupplyChatPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A list standing at its end keeps the newest message at the bottom edge through a new size (the
    // first layout of a panel filled before it was shown included).
    if (watched == m_list && event->type() == QEvent::Resize && m_list->position() >= m_list->endPosition()) {
        // Runs once the list has taken its new size, as this filter sees the event first. The
        // event itself is passed on. With the list as context, the call is dropped if the list is
        // deleted.
        QTimer::singleShot(0, m_list, [list = m_list] { list->jumpToEnd(); });
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// Sends the typed text and makes sure of its fate before the field gets anything back. The outcome
// is either stored, followed by a delayed reload, or not stored, with the text returned and a
// message shown.
QCoro::Task<> SupplyChatPanel::sendChat()
{
    if (!m_input)
        co_return;
    const QString text = m_input->toPlainText().trimmed();
    if (text.isEmpty() || m_taskId.isEmpty() || sending())
        co_return;
    QPointer self(this);
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{QString::fromLatin1(kSend), m_taskId + u'|' + text};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    // Without a flight nothing has been sent and the field still holds the text.
    if (!self || !flight)
        co_return;
    refreshInputRow();
    // Kept with its outer spaces and line breaks, so a failed send gives back what was typed and
    // not the trimmed text.
    const QString typed = m_input->toPlainText();
    m_input->clear();
    // The panel can move to another task during the awaits below, so the id of this send is held
    // apart from m_taskId.
    const QString taskId = m_taskId;
    // Taken before the request leaves, so the stored message cannot be older than this except by a
    // difference of clocks.
    const qint64 sentAt = QDateTime::currentMSecsSinceEpoch();
    const auto answer = co_await ApiClient::chatSend(*flight, taskId, text, m_email);
    if (!self)
        co_return;
    bool stored = bool(answer);
    if (!answer && !answer.error().refused()) {
        // The server may have stored it all the same: the discussion is read before the text is offered back,
        // so waiting for an answer never sends a message twice.
        const Api::DoneLook look = ApiClient::chatHoldsLook(taskId, m_email, text, sentAt);
        const Api::Outcome outcome = co_await flight->settle(this, answer.error(), look);
        if (!self || outcome == Api::Outcome::Gone)
            co_return;
        // Only a confirmed message counts as stored; an outcome that is still open is treated like
        // a failure.
        stored = outcome == Api::Outcome::Done;
    }
    if (stored) {
        // The panel as context cancels the call if it is destroyed. The read is for whichever task
        // is open by then.
        QTimer::singleShot(Api::capped(kReloadAfterSend), this, [this] {
            if (m_open)
                loadChat();
        });
    } else {
        // Back into this task's chat only: the panel may show another one by now.
        if (m_taskId == taskId)
            m_composer->field()->putBack(typed);
        const Api::Failure &failure = answer.error();
        // A lack of access is known by the code or by status 403 and has its own words. Other
        // failures are split by whether the server answered at all.
        const bool noAccess = failure.code.contains(u"no_permission") || failure.status == 403;
        auto *bar = showMessage(this,
                                noAccess ? u"Нет доступа к обсуждению: вашей учётной записи нет в списке "
                                           u"сотрудников. Обратитесь к администратору."_s
                                : failure.answered()
                                    ? u"Не удалось отправить сообщение. Сервер ответил ошибкой."_s
                                    : u"Не удалось отправить сообщение. Проверьте связь с сервером."_s,
                                {.arrival = MessageLook::Arrival::ReplaceAll,
                                 .time = MessageTime::kLong,
                                 .text = Theme::kAccent});
        bar->setObjectName(u"chatSendFailed"_s);
    }
    // The flight ends before the row is refreshed: sending() asks the registry, and would
    // otherwise still find this send and keep the row busy.
    flight.reset();
    refreshInputRow();
    Q_EMIT sendEnded();
}

QCoro::Task<> SupplyChatPanel::attachChatFile()
{
    const qint64 taskId = SupplyChat::ourTaskId(m_taskId);
    if (taskId < 1 || sending())
        co_return;
    QPointer self(this);
    // Set before the first await, so a second click or a text cannot start another send while the
    // file is being chosen.
    m_picking = true;
    refreshInputRow();
    const bool uploaded = co_await pickAndUploadChatFile(this, taskId, m_email, m_figure);
    if (!self)
        co_return;
    // Cleared whether or not a file was uploaded, since a cancelled choice must free the input row
    // as well.
    m_picking = false;
    refreshInputRow();
    // A file is read back at once, without the pause used after a text. If the panel was closed
    // meanwhile, loadChat() finds no task and does nothing.
    if (uploaded)
        co_await loadChat();
}

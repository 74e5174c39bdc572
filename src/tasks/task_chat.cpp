/*
 * Shows a task's discussion and lets the user write, answer, edit, copy and delete messages and
 * send files. The owner hands over the whole list through showMessages(), which rebuilds the rows
 * only when something in them changed; a finished action does not alter the list itself but calls
 * host.reload() and relies on the owner to deliver the new state. The composer's intent and the
 * selection decide which bars stand above the input, so a change to either is followed by
 * refreshBars(). Requests run in coroutines that can outlive the widget, so they test a QPointer
 * to it after waiting and before touching `d`.
 */
#include "tasks/task_chat.h"

#include "core/net/action.h"
#include "core/platform/bounded_file_read.h"
#include "core/records/task_api.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/upload_figure_line.h"
#include "messenger/chat_attachments.h"
#include "messenger/chat_icons.h"
#include "shared/chat/chat_days.h"
#include "shared/chat/chat_input.h"
#include "shared/chat/clipboard_paste.h"
#include "shared/chat/composer_bars.h"
#include "shared/chat/composer_intent.h"
#include "shared/chat/composer_row.h"
#include "shared/chat/day_separator.h"
#include "shared/chat/file_drop.h"
#include "shared/chat/message_bubble.h"
#include "shared/chat/message_list_view.h"
#include "shared/chat/message_selection.h"
#include "shared/task_icons.h"
#include "tasks/task_chat_bars.h"
#include "tasks/task_chat_files.h"
#include "tasks/task_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCardAvatar = 30;
constexpr int kPanelAvatar = 28;
constexpr int kCardEmoji = 20;
constexpr int kPanelEmoji = 18;
constexpr int kMaxInputLines = 4;
constexpr int kLongPressMs = 500;
constexpr int kTextPx = 13;

// A message as the list shows it: a bubble is rebuilt only when one of these changes.
struct BubbleKey
{
    qint64 id = 0;
    qint64 editedAt = 0;
    bool operator==(const BubbleKey &) const = default;
};

// One message: avatar, header, quote, text and attachment; reacts to the mouse only with an id above 0: a
// right click or a long press opens its menu, and while selecting a click marks it.
class TaskChatBubble : public MessageBubble
{
public:
    // The bubble only reports what the mouse did; what follows is decided in TaskChat, which
    // supplies these functions in buildRow().
    struct Handlers
    {
        // The position is set for a right click and empty for a long press, in which case
        // msgMenu() picks the place itself.
        std::function<void(const ChatMsg &, std::optional<QPoint>)> menu;
        std::function<void(qint64)> toggle;
        // Asked at each tap rather than stored when the bubble is built, because selection starts
        // and ends without rebuilding the bubbles.
        std::function<bool()> selecting;
    };

    // Hands the base class the look, the content and the mouse actions. A quote or an attachment
    // is made only when its id is above 0; otherwise the base gets null. The host is only read
    // during construction, while the message is copied for refreshSelection().
    TaskChatBubble(const ChatMsg &message, const TaskChatHost &host, Handlers handlers)
        : MessageBubble(
              {.name = u"bubble"_s,
               .avatarPx = host.panel ? kPanelAvatar : kCardAvatar,
               .margins = {6, 4, 6, 4},
               .nameFont = Theme::bodyFont(kTextPx, QFont::Bold),
               .timeFont = Theme::bodyFont(11),
               .timeColor = Theme::kTextSecondary,
               .textFont = Theme::bodyFont(kTextPx),
               .textColor = Theme::kText},
              {.authorEmail = message.authorEmail,
               .authorName = message.authorName,
               .shownName = message.authorName,
               .nameColor = isOwnMessage(message, host.actorEmail) ? Theme::kAccent : Theme::kText,
               .time = fmtDateTime(message.createdAt),
               .edited = message.editedAt > 0,
               .quote =
                   message.replyTo > 0 ? chatQuoteInBubble(message.replyName, message.replyText) : nullptr,
               .text = message.text,
               .attachment = message.fileId > 0
                                 ? new ChatAttachment(ApiClient::chatFileUrl(host.taskId, message.fileId),
                                                      message.fileName, message.fileExt, message.fileSize)
                                 : nullptr},
              actionsOf(message, std::move(handlers))),
          m_message(message)
    {
        // Lets a style sheet paint the background of a widget subclass, which the mark set in
        // setSelectionLook() needs.
        setAttribute(Qt::WA_StyledBackground);
    }

    const ChatMsg &message() const { return m_message; }

    // Called for every shown bubble at each change of the selection, so it returns early when the
    // mark stays the same and spares the cost of setting a style sheet. Outside selection mode no
    // bubble is marked, even if its id still is.
    void setSelectionLook(bool selecting, bool selected)
    {
        const bool marked = selecting && selected;
        if (marked == m_marked)
            return;
        m_marked = marked;
        QColor ground = Theme::kAccent;
        ground.setAlphaF(0.10);
        // The selector matches the name "bubble" given to the base class in the constructor. An
        // empty sheet takes the mark away again.
        setStyleSheet(marked ? u"#bubble { background: %1; border-radius: 8px; }"_s.arg(Theme::css(ground))
                             : QString());
    }

private:
    // Static, because it runs while the base class is still being constructed and no member of the
    // bubble exists yet.
    static Actions actionsOf(const ChatMsg &message, Handlers handlers)
    {
        if (message.id <= 0)
            return {.holdMs = kLongPressMs};
        // The handlers keep their own copy of the message, so they act on the text the bubble was
        // built with; an edited message gets a new bubble and with it new handlers.
        return {.menu = [menu = handlers.menu, message](const QPoint &at) { menu(message, at); },
                .longPress = [menu = handlers.menu, message] { menu(message, std::nullopt); },
                .tap =
                    [handlers, id = message.id] {
                        // Outside selection mode a tap does nothing.
                        if (handlers.selecting())
                            handlers.toggle(id);
                    },
                .holdMs = kLongPressMs};
    }

    ChatMsg m_message;
    bool m_marked = false;
};

} // namespace

// Ownership and the right to delete are passed on separately, so someone allowed to delete is not
// limited here to their own messages.
QList<ChatMenuEntry> chatMenuEntries(const ChatMsg &message, const QString &actorEmail, bool canDelete)
{
    return messageMenuEntries({.hasText = !message.text.isEmpty(),
                               .own = isOwnMessage(message, actorEmail),
                               .canDelete = canDelete});
}

// Decides both the colour of the author's name and the `own` flag of the menu, so the two agree on
// whose message it is.
bool isOwnMessage(const ChatMsg &message, const QString &actorEmail)
{
    return message.authorEmail.toLower() == actorEmail.toLower();
}

// Gives one "author: text" line per chosen message, oldest first, whatever order they were marked
// in. If B wrote "да" at time 20 and A wrote "нет" at time 10, the result is "A: нет", a line
// break and "B: да", with a count of 2. Ids with no message in the list are ignored and not
// counted.
QString copiedMessagesText(const QList<ChatMsg> &messages, const QSet<qint64> &ids, int *count)
{
    QList<ChatMsg> kept;
    for (const ChatMsg &message : messages) {
        if (ids.contains(message.id))
            kept << message;
    }
    // A stable sort keeps messages of the same moment in the order of the discussion.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ChatMsg &a, const ChatMsg &b) { return a.createdAt < b.createdAt; });
    QString text;
    for (const ChatMsg &message : kept) {
        const QString author = message.authorName.isEmpty() ? message.authorEmail : message.authorName;
        // A message with no text is represented by the name of its file.
        const QString body = message.text.isEmpty() ? message.fileName : message.text;
        text += author + u": "_s + body + u'\n';
    }
    // Removes the line break after the last line, together with any white space that ended the
    // last message.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (count)
        *count = int(kept.size());
    return text;
}

// All that the widget remembers between calls. The raw pointers refer to the layout and to widgets
// under the TaskChat, which Qt deletes with it.
struct TaskChat::State
{
    TaskChatHost host;
    bool fill = false;
    bool readOnly = false;
    QList<ChatMsg> chat;
    QList<std::pair<BubbleKey, qint64>> shown; // key and time of each message in list order
    // Tells "nothing shown yet" from "an empty discussion shown". Without it the first empty list
    // would equal the empty `shown`, and the placeholder and focus policy would not be set.
    bool everShown = false;
    // Counts the bubbles made over the widget's life and is not reset when the list is rebuilt.
    int built = 0;

    // Says for each list row what stands there, a day separator or a message by its place in
    // `chat`. It has to match both `chat` and the keys given to the list.
    QList<DayRow> rows;

    QVBoxLayout *root = nullptr;
    MessageListView *list = nullptr;
    QLabel *empty = nullptr;
    ComposerBars *bars = nullptr;
    UploadFigureLine *figure = nullptr;
    ComposerRow *inputRow = nullptr;
    ChatInput *input = nullptr;

    ComposerIntent<ChatMsg> intent;
    MessageSelection selection{MessageSelection::Emptied::staysOn};

    // The host may leave the function unset, which means it is never busy.
    bool busy() const { return host.busy && host.busy(); }
};

TaskChat::TaskChat(TaskChatHost host, QWidget *parent) : QWidget(parent), d(std::make_unique<State>())
{
    d->host = std::move(host);
    setObjectName(u"taskChat"_s);
    d->root = new QVBoxLayout(this);
    d->root->setContentsMargins(0, 0, 0, 0);
    d->root->setSpacing(8);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    auto *mark = new QLabel(this);
    mark->setPixmap(taskPixmap(TaskIcon::chat, Theme::kAccent, 18));
    title->addWidget(mark);
    title->addWidget(styledLabel(u"Обсуждение"_s, Theme::kText, 15, true, this, u"chatTitle"_s), 1);
    d->root->addLayout(title);

    d->empty = styledLabel(u"Сообщений пока нет"_s, Theme::kTextSecondary, kTextPx, false, this, u"empty"_s);
    d->root->addWidget(d->empty);
    // The list asks for its widgets by row number, so `rows` and `chat` must be in place before it
    // is given any keys.
    d->list = new MessageListView([this](int row) { return buildRow(row); },
                                  {.sizing = MessageListView::Sizing::followsContent, .spacing = 2}, this);
    d->list->setObjectName(u"messages"_s);
    d->root->addWidget(d->list);

    d->bars = new ComposerBars({}, this);
    d->root->addWidget(d->bars);
    buildInputRow();
    // Comes last because it uses both the bars and the input row.
    refreshBars();
}

// Defined here because unique_ptr needs the complete State to delete it.
TaskChat::~TaskChat() = default;

// Must run after the bars were added, so that the upload figure and the input come below them.
void TaskChat::buildInputRow()
{
    d->figure = new UploadFigureLine(this);
    d->root->addWidget(d->figure);
    const int emoji = d->host.panel ? kPanelEmoji : kCardEmoji;
    d->inputRow = new ComposerRow(
        {.margins = {},
         // Its full size even in the narrow panel, where the row would otherwise squeeze the clip.
         .attach = {{.name = u"attach"_s,
                     .icon = taskIcon(TaskIcon::paperClip, Theme::kTextSecondary, 18),
                     .tip = u"Прикрепить файл. Правая кнопка — вставить скриншот из буфера"_s,
                     .fixed = {36, 36},
                     .whileBusy = ComposerRow::WhileBusy::off}},
         .input = {.maxLines = kMaxInputLines, .hint = ChatInput::Hint::shownWhole},
         .inputName = u"chatInput"_s,
         .hint = d->host.panel ? u"Написать сообщение…   (Enter — отправить)"_s
                               : u"Написать сообщение…   (Enter — отправить, Shift+Enter — новая строка)"_s,
         .frame =
             u"#inputField { border: 1px solid %1; border-radius: 8px; }"_s.arg(Theme::css(Theme::kBorder)),
         .emojiPx = emoji,
         .emojiIcon = chatIcon(ChatIcon::smiley, Theme::kTextSecondary, emoji),
         .send = {.name = u"send"_s,
                  .icon = taskIcon(TaskIcon::send, Qt::white, 18),
                  .fixed = {36, 36},
                  .style = u"QToolButton#send { background: %1; border-radius: 8px; }"
                           u"QToolButton#send:disabled { background: %2; }"_s.arg(Theme::css(Theme::kAccent),
                                                                                  Theme::css(Theme::kBorder)),
                  .whileBusy = ComposerRow::WhileBusy::off}},
        this);
    d->inputRow->setObjectName(u"inputRow"_s);
    d->input = d->inputRow->field();
    // These handlers start coroutines without waiting for them: the signal returns at the first
    // suspension and the work goes on by itself.
    connect(d->inputRow, &ComposerRow::attachRequested, this, [this] { attachFile(); });
    connect(d->inputRow, &ComposerRow::attachMenuRequested, this, [this] { pasteShotFromMenu(); });
    connect(d->inputRow, &ComposerRow::sendRequested, this, [this] { sendChat(); });
    connect(d->inputRow, &ComposerRow::pasteRequested, this, [this] { pasteShot(); });
    d->root->addWidget(d->inputRow);
}

// Empties the list at once, so the previous task's messages do not stand under the new id until
// the owner delivers the new ones. The read-only state stays as it was.
void TaskChat::setTaskId(qint64 taskId)
{
    d->host.taskId = taskId;
    showMessages({}, d->readOnly);
}

// When filling, the list scrolls within itself and takes all spare height. Otherwise it grows with
// its messages and takes no stretch, which leaves scrolling to whatever surrounds the chat.
void TaskChat::setFill(bool fill)
{
    if (fill == d->fill)
        return;
    d->fill = fill;
    d->list->setSizing(fill ? MessageListView::Sizing::scrolls : MessageListView::Sizing::followsContent);
    d->root->setStretchFactor(d->list, fill ? 1 : 0);
}

// Compares the ids, edit times, creation times and order with what is shown. A reload that brings
// nothing new leaves the bubbles alone, while one edited message changes its key and leads to a
// rebuild.
void TaskChat::showMessages(const QList<ChatMsg> &chat, bool readOnly)
{
    QList<std::pair<BubbleKey, qint64>> shown;
    shown.reserve(chat.size());
    for (const ChatMsg &message : chat)
        shown.append({BubbleKey{message.id, message.editedAt}, message.createdAt});
    // Stored even when no rebuild follows. The rows point into this list by index, and they stay
    // right because an unchanged comparison means the same messages in the same order. It must
    // also come before rebuildList(), as buildRow() reads it.
    d->chat = chat;
    if (!d->everShown || shown != d->shown) {
        d->shown = std::move(shown);
        d->everShown = true;
        rebuildList(chat);
    }
    // Handled apart from the list, since it affects only the bars and the input row.
    if (readOnly != d->readOnly) {
        d->readOnly = readOnly;
        refreshBars();
    }
}

void TaskChat::rebuildList(const QList<ChatMsg> &chat)
{
    // The key joins id and edit time: message 15 goes from "15|0" to "15|1700" when edited at
    // 1700, which tells the list that this row changed while its neighbours keep their keys.
    DayRows rows = dayRows(chat, &ChatMsg::createdAt,
                           [&chat](int i) { return u"%1|%2"_s.arg(chat.at(i).id).arg(chat.at(i).editedAt); });
    // Moves out only the rows; the keys are still needed below. The rows go in first because
    // setRows() may ask buildRow() for widgets.
    d->rows = std::move(rows.rows);
    d->empty->setVisible(chat.isEmpty());
    // An empty list keeps its place in the layout but must not hold a Tab stop that shows nothing.
    d->list->setFocusPolicy(chat.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    d->list->setRows(rows.keys);
}

// The row's entry decides between a separator and a message; the function passed in is used only
// for messages.
QWidget *TaskChat::buildRow(int row)
{
    return dayRowWidget<ChatMsg>(
        d->rows.at(row), d->chat, &ChatMsg::createdAt, [this](const ChatMsg &message) {
            auto *bubble = new TaskChatBubble(
                message, d->host,
                {.menu = [this](const ChatMsg &m, std::optional<QPoint> at) { msgMenu(m, at); },
                 .toggle = [this](qint64 id) { toggleSelected(id); },
                 .selecting = [this] { return d->selection.active(); }});
            ++d->built;
            // A bubble may be built while a selection is on, so it takes the current mark at once
            // instead of waiting for the next refreshSelection().
            bubble->setSelectionLook(d->selection.active(), d->selection.marked(message.id));
            return bubble;
        });
}

// Builds the bars anew from the selection and the intent, in the order selection, edit, answer. A
// read-only discussion gets none of them and hides the input row, even if an edit or a selection
// was under way.
void TaskChat::refreshBars()
{
    const bool editable = !d->readOnly;
    QList<QWidget *> bars;
    if (editable && d->selection.active())
        bars << chatSelectBar(
            int(d->selection.ids().size()), [this] { copySelectedMsgs(d->chat); },
            [this] {
                // Ending the selection changes both the bars and the bubbles, so both are
                // refreshed; with the first alone the marks would stay on the messages.
                d->selection.end();
                refreshBars();
                refreshSelection();
            });
    if (editable && d->intent.editing())
        bars << chatEditBar(d->intent.editing()->text, [this] { cancelEditMsg(); });
    if (editable && d->intent.reply())
        bars << chatReplyBar(d->intent.reply()->authorName, d->intent.reply()->text, [this] {
            d->intent.dropReply();
            refreshBars();
        });
    d->bars->setBars(bars);
    d->inputRow->setVisible(editable);
    refreshBusy();
}

// Reads the state from the host anew, so the row shows it as of the last call; a change on the
// host's side has to be followed by another one.
void TaskChat::refreshBusy()
{
    d->inputRow->setBusy(d->busy());
}

// Repaints the marks on the existing bubbles without rebuilding the list. The cast yields null for
// day separators and for rows that have no widget, and these are skipped.
void TaskChat::refreshSelection()
{
    for (int row = 0; row < d->list->rowCount(); ++row) {
        if (auto *bubble = dynamic_cast<TaskChatBubble *>(d->list->rowWidget(row)))
            bubble->setSelectionLook(d->selection.active(), d->selection.marked(bubble->message().id));
    }
}

// The bar shows the number of marked messages, so it has to be refreshed along with the bubbles.
void TaskChat::toggleSelected(qint64 id)
{
    d->selection.toggle(id);
    refreshBars();
    refreshSelection();
}

// The area belongs to someone else and may outlive the chat, hence the guarded pointer: a late
// drop is then ignored.
void TaskChat::acceptDropsOn(QWidget *area)
{
    acceptFileDrops(area, {.dropped = [chat = QPointer<TaskChat>(this)](const QStringList &paths) {
                        if (chat)
                            chat->dropToChat(paths);
                    }});
}

// Serves both kinds of sending. With an edit open the text replaces that message; otherwise it
// goes out as a new one, as an answer if one was chosen.
QCoro::Task<> TaskChat::sendChat()
{
    const QString text = d->input->toPlainText().trimmed();
    if (d->busy())
        co_return;
    QPointer<TaskChat> self(this);
    if (const auto editing = d->intent.editing()) {
        // A false answer means there is nothing to send. The bars are redrawn to match the intent
        // as editToSave() left it.
        if (!d->intent.editToSave(this, d->input, text)) {
            refreshBars();
            co_return;
        }
        // Built outside the coroutine's awaited calls (GCC 12).
        const qint64 taskId = d->host.taskId;
        // Both ids are fixed before the first wait, so the request and the look afterwards concern
        // the same message even if the task or the intent changes meanwhile.
        const qint64 messageId = editing->id;
        // The key covers the whole task, not the single message, so two edits in one discussion
        // share it.
        const Api::ActionKey key{u"task.chat-edit"_s, ApiClient::taskRecord(taskId)};
        std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
        if (!self || !flight)
            co_return;
        const Api::Result<> saved =
            co_await ApiClient::editTaskChatMessage(*flight, taskId, messageId, d->host.actorEmail, text);
        if (!self)
            co_return;
        // The edit is proved by the message reading as the new text.
        const Api::DoneLook look = ApiClient::taskMessageReads(taskId, messageId, text);
        const Api::Result<> ran = co_await settleAction(this, *flight, saved, look);
        flight.reset();
        if (!self)
            co_return;
        // After a failure the edit stays open with its text, so the user can try again; only a
        // success reaches editSaved().
        if (!ran) {
            if (saysSomething(ran))
                QToast::err(this, ran.error().words);
            co_return;
        }
        d->intent.editSaved(d->input);
        refreshBars();
        co_await d->host.reload();
        co_return;
    }
    if (text.isEmpty())
        co_return;
    // The same text in the same discussion is out once, whichever screen sends it.
    const Api::ActionKey key{u"task.chat"_s, u"%1|%2"_s.arg(d->host.taskId).arg(text)};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // A missing flight does not by itself mean the same text is on its way. The message appears
    // only when the key is still in use; otherwise the flow ends quietly and the text stays in the
    // field.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    // Taken before the request, so the look below can be told from when to search and an older
    // message with the same text need not pass for this one.
    const qint64 sentAt = QDateTime::currentMSecsSinceEpoch();
    // Kept untrimmed, exactly as typed, in case it must go back. The field is cleared before the
    // answer arrives, so the user can already write the next message.
    const QString typed = d->input->toPlainText();
    d->input->clear();
    const Api::Result<> sent = co_await ApiClient::taskChatReply(*flight, d->host.taskId, d->host.actorEmail,
                                                                 text, d->intent.replyId());
    if (!self)
        co_return;
    // Put back while the server holds it, the text would be sent twice: the discussion is read first.
    const Api::DoneLook look = ApiClient::taskChatHolds(d->host.taskId, d->host.actorEmail, text, sentAt);
    const Api::Result<> ran = co_await settleAction(this, *flight, sent, look);
    if (!self || (!ran && !saysSomething(ran)))
        co_return;
    flight.reset();
    // Failures with nothing to say have left above, so the toast here always has words.
    if (!ran) {
        // Only a text the server does not hold comes back to be sent again.
        if (ran.error().refused() || ran.error().code == QLatin1String(kActionNotDoneCode))
            d->input->putBack(typed);
        QToast::err(this, ran.error().words);
        co_return;
    }
    // The chosen answer is dropped only after a success; a text that failed can be sent again as
    // an answer to the same message.
    d->intent.dropReply();
    refreshBars();
    co_await d->host.reload();
}

void TaskChat::startEditMsg(const ChatMsg &message)
{
    d->intent.startEdit(d->input, message);
    refreshBars();
}

void TaskChat::cancelEditMsg()
{
    d->intent.cancelEdit(d->input);
    refreshBars();
}

// If no marked message is in the list any more, nothing is copied and the selection stays as it
// is.
void TaskChat::copySelectedMsgs(const QList<ChatMsg> &messages)
{
    int count = 0;
    const QString text = copiedMessagesText(messages, d->selection.ids(), &count);
    if (count == 0)
        return;
    d->selection.copy(this, text, count);
    refreshBars();
    refreshSelection();
}

// The menu works on a copy of the message, because the list may be reloaded while it is open.
// Without a position it opens at the centre of the window.
void TaskChat::msgMenu(const ChatMsg &message, std::optional<QPoint> globalPos)
{
    popupMessageMenu(
        this, chatMenuEntries(message, d->host.actorEmail, d->host.canDeleteMessages),
        // The icon keeps a margin inside the menu's edge; the label starts after it.
        u"QMenu::item { min-height: 48px; padding: 0 18px 0 8px; } QMenu::icon { padding-left: 12px; }"_s,
        [](const QString &value) {
            const bool remove = value == u"delete";
            // A value not named here, such as "paste", falls through to the paper clip.
            const TaskIcon icon = remove               ? TaskIcon::bin
                                  : value == u"copy"   ? TaskIcon::copy
                                  : value == u"select" ? TaskIcon::check
                                  : value == u"reply"  ? TaskIcon::reply
                                  : value == u"edit"   ? TaskIcon::pencil
                                                       : TaskIcon::paperClip;
            return taskIcon(icon, remove ? Theme::kAccent : Theme::kText, 18);
        },
        [this, message](const QString &value) { choose(value, message); },
        globalPos.value_or(window()->mapToGlobal(window()->rect().center())));
}

// Takes its arguments by value, since the menu's handler has returned long before a paste or a
// delete is finished. The other choices complete without waiting.
QCoro::Task<> TaskChat::choose(QString value, ChatMsg message)
{
    QPointer<TaskChat> self(this);
    if (value == u"copy") {
        copyMessageText(this, message.text);
    } else if (value == u"select") {
        d->selection.start(message.id);
        refreshBars();
        refreshSelection();
    } else if (value == u"reply") {
        d->intent.answer(message);
        refreshBars();
    } else if (value == u"edit") {
        startEditMsg(message);
    } else if (value == u"paste") {
        const auto image = co_await clipboardImage();
        if (!self)
            co_return;
        // With no picture in the clipboard its text is used instead. It goes in at the cursor,
        // replacing any selected text, and is not sent.
        if (!image) {
            const QString text = QApplication::clipboard()->text();
            if (text.isEmpty()) {
                QToast::err(this, u"Буфер обмена пуст"_s);
                co_return;
            }
            QTextCursor cursor = d->input->textCursor();
            cursor.insertText(text);
            d->input->setTextCursor(cursor);
            co_return;
        }
        const QByteArray png = *image;
        const QString name = clipboardShotName();
        const bool sent = co_await pasteScreenshotToTaskChat(this, d->host.taskId, d->host.actorEmail, png,
                                                             name, d->figure);
        // Started without waiting, as nothing after it depends on the reloaded list.
        if (sent && self)
            d->host.reload();
    } else if (value == u"delete") {
        // Built outside the coroutine's awaited calls (GCC 12).
        const qint64 taskId = d->host.taskId;
        // Like the edit key, this one names the task and not the message, so deletions in one
        // discussion go under one key.
        const Api::ActionKey key{u"task.chat-delete"_s, ApiClient::taskRecord(taskId)};
        std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
        if (!self || !flight)
            co_return;
        const Api::Result<> deleted =
            co_await ApiClient::deleteTaskMessage(*flight, taskId, message.id, d->host.actorEmail);
        if (!self)
            co_return;
        // The deletion is proved by the message no longer being there.
        const Api::DoneLook look = ApiClient::taskMessageGone(taskId, message.id);
        const Api::Result<> ran = co_await settleAction(this, *flight, deleted, look);
        flight.reset();
        if (!self)
            co_return;
        if (!ran) {
            if (saysSomething(ran))
                QToast::err(this, ran.error().words);
            co_return;
        }
        co_await d->host.reload();
        // The reload is another wait, so the widget is tested once more. The owner hears of the
        // change only after the list has been asked for anew, and may leave the callback unset.
        if (self && d->host.changed)
            d->host.changed();
    }
}

// Reloads and reports the change only after a file was really sent; a false answer leaves the
// discussion as it is.
QCoro::Task<> TaskChat::attachFile()
{
    if (d->busy())
        co_return;
    QPointer<TaskChat> self(this);
    const bool sent = co_await pickAndUploadChatFile(this, d->host.taskId, d->host.actorEmail, d->figure);
    if (!self)
        co_return;
    if (!sent)
        co_return;
    co_await d->host.reload();
    if (self && d->host.changed)
        d->host.changed();
}

// The common end of both ways to paste a picture. It takes name and bytes by value because the
// handlers that call it only have references and return while the upload is still running.
QCoro::Task<> TaskChat::screenshotStep(QString fileName, QByteArray image)
{
    QPointer<TaskChat> self(this);
    const bool sent = co_await pasteScreenshotToTaskChat(this, d->host.taskId, d->host.actorEmail, image,
                                                         fileName, d->figure);
    if (sent && self)
        d->host.reload();
}

// Takes a picture from an ordinary paste into the input. It passes no error handler, so unlike
// pasteShotFromMenu() it has no message of its own for a failure.
QCoro::Task<> TaskChat::pasteShot()
{
    QPointer<TaskChat> self(this);
    // Named, not built inside the co_await: GCC 12 destroys such temporaries twice.
    const PastedImageHandler onImage = [self](const QString &name, const QByteArray &png) {
        if (self)
            self->screenshotStep(name, png);
    };
    co_await handleClipboardPaste(onImage);
}

// The user asked for a screenshot outright here, so errors are shown in a toast. Both handlers
// hold a guarded pointer, as they may be called after the chat has closed.
QCoro::Task<> TaskChat::pasteShotFromMenu()
{
    QPointer<TaskChat> self(this);
    const std::function<void(const QString &)> onError = [self](const QString &error) {
        if (self)
            QToast::err(self, error);
    };
    const PastedImageHandler onImage = [self](const QString &name, const QByteArray &png) {
        if (self)
            self->screenshotStep(name, png);
    };
    co_await pasteScreenshotFromMenu(onError, onImage);
}

// Sends the files one after another, each upload finishing before the next file is read.
QCoro::Task<> TaskChat::dropToChat(QStringList paths)
{
    if (d->busy())
        co_return;
    QPointer<TaskChat> self(this);
    bool anySent = false;
    for (const QString &path : paths) {
        const auto bytes =
            readDroppedFile(this, path, kTaskChatFileLimit, u"Файл больше 25 МБ — не поместится"_s);
        // A file that cannot be used is skipped and the rest go on: of three files with the second
        // too large, the first and third are still posted.
        if (!bytes)
            continue;
        const QString name = droppedFileName(path);
        const bool posted =
            co_await postTaskChatFile(this, d->host.taskId, d->host.actorEmail, name, *bytes, d->figure);
        // Tested inside the loop because each upload is a wait during which the chat may close;
        // the remaining files are then not sent.
        if (!self)
            co_return;
        anySent = anySent || posted;
    }
    // One message for the whole drop, however many files went out. The reload after it runs even
    // when none did.
    if (anySent)
        QToast::ok(this, u"Файл отправлен"_s);
    d->host.reload();
}

QPlainTextEdit *TaskChat::input() const
{
    return d->input;
}

std::optional<ChatMsg> TaskChat::replyTo() const
{
    return d->intent.reply();
}

std::optional<ChatMsg> TaskChat::editMsg() const
{
    return d->intent.editing();
}

bool TaskChat::selectMode() const
{
    return d->selection.active();
}

QSet<qint64> TaskChat::selectedIds() const
{
    return d->selection.ids();
}

// Counts rebuilt bubbles as well as new ones, so two equal readings mean that none was made in
// between.
int TaskChat::bubblesBuilt() const
{
    return d->built;
}

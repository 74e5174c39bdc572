/*
 * Shows one conversation and lets its messages be answered, edited, marked, copied and deleted.
 * load() reads the chat into m_content, which stays empty until a first read succeeds;
 * showContent() then picks the page and gives the list a key per message, and the list asks
 * bubble() for the widgets. The selection, the drag and the outgoing messages feed the same path,
 * so code that changes one of them calls showContent() again, often with refreshComposer(). Work
 * that waits on the network is done in coroutines, which check through a QPointer that the pane
 * still exists.
 */
#include "messenger/chat_pane.h"
#include "core/ui/cell_text.h"
#include "core/ui/keys/focus_inside.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/under_way.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/observable_int.h"
#include "core/realtime/realtime.h"
#include "core/ui/divider_line.h"
#include "core/ui/empty_hint.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "messenger/chat_attachments.h"
#include "messenger/chat_icons.h"
#include "messenger/chat_widgets.h"
#include "messenger/group_avatar.h"
#include "messenger/group_info_screen.h"
#include "messenger/member_count.h"
#include "messenger/voice_message_player.h"
#include "messenger/voice_recorder.h"
#include "messenger/voice_recording_strip.h"
#include "shared/chat/chat_days.h"
#include "shared/chat/day_separator.h"
#include "shared/chat/file_drop.h"
#include "shared/chat/message_bubble.h"
#include "shared/chat/message_list_view.h"
#include "shared/chat/message_menu.h"
#include "shared/chat/message_row.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kQuoteTextWidth = 980; // a quote's two lines within the widest message
constexpr int kHighlightMs = 1800;
constexpr int kJumpScrollMs = 260;
constexpr int kBottomRepeats = 12;

// Decides which messages are the user's own and who the other person is, so addresses that differ
// in letter case must count as one.
bool sameEmail(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString PendingFile::sizeText() const
{
    return bytes.isEmpty() ? u"0 Б"_s : fmtFileSize(bytes.size());
}

// Builds the widgets but reads nothing: the first load waits for showEvent(). The avatar version
// is stored twice, since m_groupAvatarVer is replaced when the group's picture changes while the
// pane is open.
ChatPane::ChatPane(qint64 chatId, const QString &email, std::function<void()> onChanged,
                   bool canDeleteMessages, qint64 avatarVer, QWidget *parent)
    : QWidget(parent), chatId(chatId), email(email), onChanged(std::move(onChanged)),
      canDeleteMessages(canDeleteMessages), avatarVer(avatarVer), m_groupAvatarVer(avatarVer),
      m_recorder(std::make_unique<VoiceRecorder>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_headerBox = new QWidget(this);
    m_headerBox->setFixedHeight(60);
    m_headerBox->setCursor(Qt::ArrowCursor);
    // The filter catches the mouse, and tapKeys() below serves the keyboard. Both test the kind,
    // because a chat between two people has no group screen to open.
    m_headerBox->installEventFilter(this);
    // A group's title opens its members from the keyboard too.
    tapKeys(m_headerBox, [this] {
        if (m_content && m_content->kind == u"group")
            openGroupInfo();
    });
    // Left empty here; refreshHeader() casts the box's layout to QHBoxLayout and refills it, so
    // another kind of layout would break it.
    new QHBoxLayout(m_headerBox);
    layout->addWidget(m_headerBox);
    layout->addWidget(dividerLine(Theme::kBorder, this));

    m_area = new QWidget(this);
    m_area->setObjectName(u"messageArea"_s);
    m_area->setAttribute(Qt::WA_StyledBackground);
    acceptFileDrops(m_area, {.over = [this](bool over) { setDragOver(over); },
                             .dropped = [this](const QStringList &paths) { dropFiles(paths); }});
    auto *areaLayout = new QVBoxLayout(m_area);
    // The 2 px leave room for the border that showContent() draws around the area while a file is
    // held over it.
    areaLayout->setContentsMargins(2, 2, 2, 2);
    m_stack = new QStackedWidget(m_area);
    m_list = new MessageListView([this](int row) { return bubble(row); });
    m_page = new LoadStatePage(m_list,
                               {.spinnerSize = 28,
                                .label =
                                    [this](QWidget *parent) {
                                        m_areaNote = emptyHint({}, parent);
                                        m_areaNote->setWordWrap(true);
                                        m_areaNote->setFont(Theme::bodyFont(14));
                                        return m_areaNote;
                                    },
                                .sharedName = u"areaNote"_s,
                                .retryText = u"Повторить"_s},
                               m_stack);
    connect(m_page, &LoadStatePage::retryRequested, this, &ChatPane::loadAgain);
    m_page->showFailed(u"Не удалось загрузить переписку"_s);
    m_page->showEmpty(u"Сообщений пока нет. Напишите первым."_s);
    // Called last, so the pane starts as loading and not in the failed or empty state set just
    // before.
    m_page->showLoading();
    // The order of the two addWidget() calls matters: showContent() chooses by number, 0 for this
    // page and 1 for the drop box.
    m_stack->addWidget(m_page);
    // A file held over the chat: not a state of the chat's load, so it covers whichever state shows.
    auto *dropBox = new QWidget(m_stack);
    auto *dropLayout = new QVBoxLayout(dropBox);
    dropLayout->addStretch();
    auto *dropIcon = new QLabel(dropBox);
    dropIcon->setPixmap(chatPixmap(ChatIcon::download, Theme::kAccent, 40));
    dropIcon->setAlignment(Qt::AlignCenter);
    dropLayout->addWidget(dropIcon);
    m_dropNote = emptyHint(u"Отпустите — файл прикрепится к сообщению"_s, dropBox);
    m_dropNote->setWordWrap(true);
    m_dropNote->setFont(Theme::bodyFont(14));
    m_dropNote->setObjectName(u"dropNote"_s);
    dropLayout->addWidget(m_dropNote);
    dropLayout->addStretch();
    m_stack->addWidget(dropBox);
    areaLayout->addWidget(m_stack);
    layout->addWidget(m_area, 1);

    m_selectionBar = selectionBar();
    layout->addWidget(m_selectionBar);
    layout->addWidget(composer());
    // The pane given the focus (a chat just opened) gives it to the composer.
    handFocusInside(this, m_input);

    // A file or an edit of this chat sent from a pane closed since shows here under way.
    followFlights(
        this, [this](const Api::ActionKey &key) { return ofThisChat(key); }, [this] { refreshComposer(); });
    // These fill the widgets built above and so come last. With m_content still empty, the header
    // has no name and m_bottom is disabled.
    refreshHeader();
    showContent();
    refreshComposer();
}

ChatPane::~ChatPane() = default;

void ChatPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A pane hidden and shown again must neither read the chat afresh nor watch for changes twice.
    if (m_started)
        return;
    m_started = true;
    // Changes reported through chatsRev reload silently, which leaves the reader's place alone
    // unless messages were added. The watch starts before the first load, so a change during that
    // read is noticed too.
    auto *reload = new DelayedReload(
        this, [this] { return load(true); }, 0);
    reload->watch(Realtime::chatsRev);
    load();
}

QString ChatPane::timeText(qint64 ms)
{
    // A time below 1 stands for none and gives an empty text rather than a date in 1970.
    if (ms < 1)
        return {};
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(u"dd.MM HH:mm"_s);
}

QString ChatPane::groupSubtitle(qint64 members)
{
    return u"%1 %2 · нажмите, чтобы открыть"_s.arg(members).arg(memberWord(members));
}

QCoro::Task<> ChatPane::load(bool silent)
{
    QPointer self(this);
    // Loads can overlap, for instance a realtime reload during one the user asked for. Each takes
    // a ticket, and an answer that is no longer the latest is dropped, so an old state cannot
    // replace a newer one. It still emits loaded(), so whoever waits for the signal goes on.
    const auto ticket = m_loads.take();
    Api::Result<ChatContent> answer = co_await ApiClient::fetchChatContent(chatId, email);
    if (!self)
        co_return;
    if (!m_loads.isLatest(ticket)) {
        Q_EMIT loaded();
        co_return;
    }
    if (m_read.noteRead(answer) == ReadStatus::Stage::Shown) {
        const bool first = !m_content;
        // Counted now, because the assignment below replaces the old messages.
        const qsizetype before = m_content ? m_content->messages.size() : 0;
        // Works on the answer's messages, so it has to run before they are moved into m_content.
        m_outgoing.showIn(answer->messages, email);
        m_content = std::move(*answer);
        showContent();
        if (first)
            Q_EMIT messagesShown();
        // A silent reload scrolls only when the chat has grown: from 40 messages to 41 it goes to
        // the end, while an edit that leaves 41 keeps the place. Other loads go to the end
        // regardless.
        if (!silent || m_content->messages.size() > before)
            scrollToBottom();
    } else {
        // The messages shown stay, and are said not to be fresh.
        if (m_content)
            showRefreshFailed(this, m_read.failure().kind);
        showContent();
    }
    refreshHeader();
    Q_EMIT loaded();
}

void ChatPane::loadAgain()
{
    // showContent() picks the page from m_read, so the new attempt is noted first.
    m_read.asked();
    showContent();
    load();
}

// Also while another screen covers the messenger: it must be current when the user comes back.
void ChatPane::scrollToBottom()
{
    // The jump waits for the next turn of the event loop, so that the rows just handed over can be
    // laid out before the end is measured.
    QPointer self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->scrollStep(0, -1);
    });
}

// One jump to the end per frame while the end keeps moving down (previews that grow as they load), at most
// twelve times, and only while the list still stands where the previous step left it.
void ChatPane::scrollStep(int step, int previousEnd)
{
    // A file held over the chat or a chat without messages ends the chain; the next
    // scrollToBottom() starts a new one.
    if (!listShown())
        return;
    // The reader has moved away from the end (a jump to a quote): follow him, not the end.
    if (step > 0 && m_list->position() != previousEnd)
        return;
    m_list->jumpToEnd();
    const int end = m_list->endPosition();
    // The first call passes -1, so even an end of 0 gets a second look. With ends of 900, 1200 and
    // 1200, the first two steps each plan another, and the third finds no growth and stops.
    if (end > previousEnd && step + 1 < kBottomRepeats) {
        QPointer self(this);
        QTimer::singleShot(16, this, [self, step, end] {
            if (self)
                self->scrollStep(step + 1, end);
        });
    }
}

QString ChatPane::headerTitle() const
{
    // A chat not read yet (or whose read failed) has no name to show: nothing stands for it.
    if (!m_content)
        return {};
    if (m_content->kind == u"group")
        return m_content->title.isEmpty() ? u"Переписка"_s : m_content->title;
    // The first member who is not the user names the chat: by name, else by address, else by the
    // general word. That word also serves a chat where the user is the sole member.
    for (const ChatMember &member : m_content->members)
        if (!sameEmail(member.email, email))
            return member.name.isEmpty() ? (member.email.isEmpty() ? u"Переписка"_s : member.email)
                                         : member.name;
    return u"Переписка"_s;
}

QString ChatPane::headerSubtitle() const
{
    if (!m_content || m_content->kind != u"group")
        return {};
    return groupSubtitle(m_content->members.size());
}

void ChatPane::refreshHeader()
{
    auto *row = static_cast<QHBoxLayout *>(m_headerBox->layout());
    // Deleting a layout item does not delete the widget it holds, so the widgets are removed in a
    // second step. Only direct children are listed, because deeper ones are destroyed with their
    // parents and would otherwise be deleted twice.
    while (QLayoutItem *item = row->takeAt(0))
        delete item;
    qDeleteAll(m_headerBox->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    const bool group = m_content && m_content->kind == u"group";
    m_headerBox->setCursor(group ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (group) {
        row->addWidget(new GroupAvatar(ApiClient::groupAvatarUrl(chatId, m_groupAvatarVer), 34, m_headerBox));
    } else {
        QString otherEmail;
        // Before the first read there are no members, so the avatar is made with an empty address
        // and an empty title.
        if (m_content)
            for (const ChatMember &member : m_content->members)
                if (!sameEmail(member.email, email)) {
                    otherEmail = member.email;
                    break;
                }
        row->addWidget(new QAvatar(otherEmail, headerTitle(), 34, true, m_headerBox));
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = plainLabel(headerTitle(), m_headerBox);
    title->setFont(Theme::bodyFont(15, QFont::DemiBold));
    title->setObjectName(u"headerTitle"_s);
    texts->addWidget(title);
    if (group)
        texts->addWidget(styledLabel(headerSubtitle(), Theme::kTextSecondary, 12, false, m_headerBox));
    row->addLayout(texts, 1);
    if (group) {
        auto *chevron = new QLabel(m_headerBox);
        chevron->setPixmap(chatPixmap(ChatIcon::chevron, Theme::kTextSecondary, 20));
        row->addWidget(chevron);
    }
}

QString ChatPane::areaText() const
{
    // Gives the words now in front of the user. While the drop box covers the page its note wins,
    // whatever state the page is in; a loading page or the list itself has none.
    if (m_stack->currentWidget() != m_page)
        return m_dropNote->text();
    const auto state = m_page->state();
    return state == LoadStatePage::State::Failed || state == LoadStatePage::State::Empty ? m_areaNote->text()
                                                                                         : QString();
}

bool ChatPane::listShown() const
{
    // Both tests are needed: the page keeps its Content state while the drop box is in front of
    // it.
    return m_stack->currentWidget() == m_page && m_page->state() == LoadStatePage::State::Content;
}

void ChatPane::showContent()
{
    // The selector names the area, so the border and tint do not spread to the widgets inside it.
    // The last colour part, 0x1A, is an alpha of 26 in 255, about a tenth.
    m_area->setStyleSheet(m_dragOver
                              ? u"#messageArea{border:2px solid %1;background:%2;}"_s.arg(
                                    Theme::css(Theme::kAccent), Theme::css(QColor(0xD3, 0x20, 0x27, 0x1A)))
                              : QString());
    // The rows read the messages they show: they follow every change of the messages, whichever page is in
    // front. A reload that shortened the chat under the drop note would otherwise leave rows beyond its end.
    showRows();
    // Nothing is written to a chat the person has not seen: the composer waits for the chat to show.
    m_bottom->setEnabled(m_content.has_value());
    // The page below is brought up to date even while it is covered, so it is right as soon as the
    // drag ends.
    m_stack->setCurrentIndex(m_dragOver ? 1 : 0);
    if (!m_content) {
        if (m_read.stage() == ReadStatus::Stage::Reading)
            m_page->showLoading();
        else if (m_read.failed())
            // Why it did not read, in the words of every read: no connection, an error, an unreadable answer.
            m_page->showFailed(u"Не удалось загрузить переписку: "_s + failedListNote(m_read.failure().kind) +
                               u'.');
        else
            m_page->showFailed();
    } else if (m_content->messages.isEmpty()) {
        m_page->showEmpty();
    } else {
        m_page->showContent();
    }
}

void ChatPane::showRows()
{
    if (!m_content || m_content->messages.isEmpty()) {
        m_list->setRows({});
        return;
    }
    QStringList keys;
    keys.reserve(m_content->messages.size());
    // Kept across the loop, since whether a message starts a day depends on the ones before it.
    // The result has to agree with the sameChatDay() test in bubble(), or a kept row would have
    // the wrong separator.
    DayBreaks breaks;
    for (int i = 0; i < m_content->messages.size(); ++i)
        keys.append(rowKey(i, breaks.startsDay(m_content->messages.at(i).createdAt)));
    m_list->setRows(keys);
}

// Everything a row shows, so a reload keeps the widgets of rows that did not change.
QString ChatPane::rowKey(int index, bool separator) const
{
    const MsgrMessage &m = m_content->messages.at(index);
    // The texts go in as a hash so the key stays short however long a message is. Anything new
    // that bubble() draws must be added to the key, or a reload keeps the old widget. The
    // highlight is left out because setHighlight() changes the widget directly.
    const size_t contentHash =
        qHashMulti(0, m.authorEmail, m.authorName, m.text, m.fileName, m.fileExt, m.replyAuthor, m.replyText);
    // 0 outside selection, 1 for unmarked and 2 for marked. Entering selection changes the key of
    // the unmarked rows too, because their taps and marks differ then.
    const int selection = !m_selection.active() ? 0 : (m_selection.marked(m.id) ? 2 : 1);
    // Printed into one buffer: ten thousand keys built through QString::arg took longer than all the rest of
    // showing the chat.
    char key[192];
    // The yes-or-no values share one number: a message read by all that starts a day gives 1 + 4 =
    // 5. Six numbers of up to 20 characters, two of up to 11, a hash of 16 and 8 bars make at most
    // 166, within the 192.
    const int length = std::snprintf(
        key, sizeof key, "%lld|%lld|%lld|%lld|%lld|%lld|%d|%d|%zx", qlonglong(m.id), qlonglong(m.createdAt),
        qlonglong(m.editedAt), qlonglong(m.fileId), qlonglong(m.voiceMs), qlonglong(m.replyTo),
        int(m.readByAll) + 2 * int(m.replyLost) + 4 * int(separator) + 8 * int(m_outgoing.waits(m.id)),
        selection, contentHash);
    // snprintf returns the length it wanted to write, or a negative number on failure. The clamp
    // turns these into at most 191 and at least 0, so the read stays within the buffer.
    return QString::fromLatin1(key, std::clamp(length, 0, int(sizeof key) - 1));
}

QWidget *ChatPane::bubble(int index)
{
    const QList<MsgrMessage> &messages = m_content->messages;
    // A copy, because the menu actions below keep the message, and a reload in the meantime
    // replaces m_content.
    const MsgrMessage message = messages.at(index);
    const bool own = sameEmail(message.authorEmail, email);
    const bool group = m_content->kind == u"group";
    // A message with an id below 1 gets no menu and cannot be marked, since those actions name the
    // message by its id.
    const bool confirmed = message.id >= 1;
    // Sent and not answered yet: neither a time nor a mark as if it had arrived.
    const bool waiting = m_outgoing.waits(message.id);
    const bool selecting = m_selection.active();
    const bool selected = m_selection.marked(message.id);

    MessageRow::Actions actions;
    QPointer self(this);
    // While messages are being marked a tap toggles the row and there is no menu; otherwise a
    // press opens the menu. An unconfirmed message gets neither.
    if (confirmed && selecting) {
        actions.tap = [self, id = message.id] {
            if (self)
                self->toggleSelected(id);
        };
    } else if (confirmed) {
        actions.menu = [self, message](const QPoint &at) {
            if (self)
                self->openMenu(message, at);
        };
        actions.longPress = [self, message] {
            // A long press brings no position with it, so the menu opens at the middle of the
            // window.
            if (self)
                self->openMenu(message, self->window()->mapToGlobal(self->window()->rect().center()));
        };
    }
    QWidget *separator = nullptr;
    // The first message has no predecessor, and testing index first keeps at(index - 1) from being
    // asked for -1.
    if (index == 0 || !sameChatDay(messages.at(index - 1).createdAt, message.createdAt))
        separator = new ChatDaySeparator(message.createdAt);
    QLabel *mark = nullptr;
    if (selecting && confirmed) {
        mark = new QLabel;
        mark->setPixmap(selected ? chatPixmap(ChatIcon::circleChecked, Theme::kAccent, 22)
                                 : chatPixmap(ChatIcon::circleUnchecked, Theme::kTextSecondary, 22));
    }
    QWidget *attachment = nullptr;
    // A voice note is a file too, so its length decides: above 0 ms it gets the player, otherwise
    // the file view.
    if (message.fileId > 0 && message.voiceMs <= 0) {
        attachment = new ChatAttachment(ApiClient::msgrFileUrl(chatId, message.fileId), message.fileName,
                                        message.fileExt, message.fileSize);
    } else if (message.fileId > 0) {
        // The second argument tells recordings apart across chats: file 31 of chat 7 gives c7_f31.
        attachment = new VoiceMessagePlayer(ApiClient::msgrFileUrl(chatId, message.fileId),
                                            u"c%1_f%2"_s.arg(chatId).arg(message.fileId), message.voiceMs);
        attachment->setObjectName(u"voice_%1"_s.arg(message.id));
    }
    // While messages are being marked, clicks pass through the attachment to the row, so they
    // toggle the mark and do not open the file.
    if (attachment)
        attachment->setAttribute(Qt::WA_TransparentForMouseEvents, selecting);
    QLabel *ticks = nullptr;
    // Others' messages have no delivery mark, and an own message still on its way has none either.
    if (own && !waiting) {
        ticks = new QLabel;
        ticks->setPixmap(message.readByAll ? chatPixmap(ChatIcon::doubleCheck, Theme::kAccent, 14)
                                           : chatPixmap(ChatIcon::check, Theme::kTextSecondary, 14));
        ticks->setToolTip(message.readByAll ? u"Прочитано"_s : u"Доставлено"_s);
    }
    auto *row =
        new MessageBubble({.shape = MessageBubble::Shape::framed,
                           .avatarPx = 32,
                           .onlineDot = false,
                           .margins = {12, 2, 12, 2},
                           .nameFont = Theme::bodyFont(11, QFont::Bold),
                           .nameElided = false,
                           .timeFont = Theme::bodyFont(11),
                           .timeColor = Theme::kTextSecondary,
                           .textFont = Theme::bodyFont(14),
                           .textColor = Theme::kText,
                           .attachment = {}},
                          {.authorEmail = message.authorEmail,
                           .authorName = message.authorName,
                           .shownName = group && !own ? (message.authorName.isEmpty() ? message.authorEmail
                                                                                      : message.authorName)
                                                      : QString(),
                           .nameColor = Theme::kAccent,
                           .time = waiting ? QString() : timeText(message.createdAt),
                           .edited = message.editedAt > 0,
                           .quote = message.replyTo > 0 ? quoteBlock(message) : nullptr,
                           .text = message.text,
                           .attachment = attachment,
                           .own = own,
                           .highlighted = message.id == m_highlight,
                           .status = ticks,
                           .leading = mark,
                           .above = separator},
                          actions);
    if (selecting && selected)
        row->setStyleSheet(u"MessageRow{background:%1;}"_s.arg(Theme::css(QColor(0xD3, 0x20, 0x27, 0x1A))));
    // A stylesheet background on a QWidget subclass may not be painted without this attribute. It
    // is set to false for other rows, so they stay transparent.
    row->setAttribute(Qt::WA_StyledBackground, selecting && selected);
    // Remembers the latest widget under the message's id, so setHighlight() can reach it without a
    // new set of rows.
    m_bubbles.insert(message.id, row);
    return row;
}

QWidget *ChatPane::quoteBlock(const MsgrMessage &message)
{
    // An empty quoted text counts as lost as well. Such a quote gets a grey bar and the words for
    // a deleted message, and no tap, as there is nothing to jump to.
    const bool lost = message.replyLost || message.replyText.isEmpty();
    QPointer self(this);
    MessageRow::Actions actions;
    if (!lost)
        actions.tap = [self, id = message.replyTo] {
            if (self)
                self->jumpTo(id);
        };
    auto *block = new MessageRow(actions);
    block->setObjectName(u"quote"_s);
    // As with attachments, a click on the quote has to reach the row while messages are being
    // marked.
    block->setAttribute(Qt::WA_TransparentForMouseEvents, m_selection.active());
    block->setCursor(lost ? Qt::ArrowCursor : Qt::PointingHandCursor);
    block->setAttribute(Qt::WA_StyledBackground);
    block->setStyleSheet(u"#quote{border-left:3px solid %1;}"_s.arg(
        Theme::css(lost ? Theme::kTextSecondary : Theme::kAccent)));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(9, 2, 4, 2);
    layout->setSpacing(1);
    if (lost) {
        layout->addWidget(styledLabel(u"Сообщение удалено"_s, Theme::kTextSecondary, 12, false, block));
        return block;
    }
    layout->addWidget(
        styledLabel(message.replyAuthor, Theme::mix(Theme::kAccent, Theme::kText, 0.45), 12, true, block));
    auto *text = styledLabel(message.replyText, Theme::kTextSecondary, 12, false, block);
    text->setWordWrap(true);
    // Room for two lines: a line spacing of 16 gives 16 * 2 + 2 = 34 px.
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
    // simplified() folds line breaks and runs of spaces into single spaces, so a quoted message of
    // many short lines still fills the two lines.
    text->setText(isolatedCellText(text->fontMetrics(), message.replyText.simplified(), kQuoteTextWidth));
    layout->addWidget(text);
    return block;
}

void ChatPane::setHighlight(qint64 id)
{
    const qint64 previous = m_highlight;
    m_highlight = id;
    // The old row is switched off and the new one on; if they are the same, it stays on. A message
    // without a built row is passed over here, and bubble() reads m_highlight when it makes one.
    // An id of 0 clears the highlight.
    for (qint64 changed : {previous, id})
        if (MessageBubble *bubble = m_bubbles.value(changed))
            bubble->setHighlighted(changed == m_highlight);
}

QCoro::Task<> ChatPane::jumpTo(qint64 id)
{
    if (!m_content)
        co_return;
    int index = -1;
    for (int i = 0; i < m_content->messages.size(); ++i)
        if (m_content->messages.at(i).id == id)
            index = i;
    // The quoted message may not be among those loaded; then nothing moves.
    if (index < 0)
        co_return;
    // Set before scrolling, so a row that is first built on the way there already carries the
    // highlight.
    setHighlight(id);
    QPointer self(this);
    // A row far away may have no widget yet, so the list first jumps to an estimate by share:
    // message 50 of 101 with the end at 10000 gives 10000 * 50 / 100 = 5000. The product is taken
    // in 64 bits so that it cannot overflow, and a single message goes to 0 instead of dividing by
    // zero.
    if (!m_list->rowWidget(index) && listShown()) {
        const qsizetype count = m_content->messages.size();
        m_list->jumpTo(count > 1 ? int(qint64(m_list->endPosition()) * index / (count - 1)) : 0);
        // One turn of the event loop gives the list the chance to build the rows around its new
        // position.
        QTimer frame;
        frame.setSingleShot(true);
        frame.start(0);
        co_await frame;
        if (!self)
            co_return;
    }
    if (m_list->rowWidget(index))
        m_list->animateToRow(index, 0.4, kJumpScrollMs);
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(kHighlightMs);
    co_await wait;
    // Another jump during the wait has moved the highlight, and that one must not be cleared
    // early.
    if (self && m_highlight == id)
        setHighlight(0);
}

QList<ChatMenuEntry> ChatPane::menuItems(const MsgrMessage &message) const
{
    // A voice note has no text and can still be answered.
    return messageMenuEntries({.hasText = !message.text.isEmpty(),
                               .canReply = message.voiceMs > 0,
                               .own = sameEmail(message.authorEmail, email),
                               .canDelete = canDeleteMessages});
}

void ChatPane::openMenu(const MsgrMessage &message, const QPoint &globalPos)
{
    // Made once, on first use. The keys must match the values that the menu entries carry and that
    // menuChoice() compares.
    static const QHash<QString, ChatIcon> icons{
        {u"copy"_s, ChatIcon::copy}, {u"select"_s, ChatIcon::select}, {u"reply"_s, ChatIcon::reply},
        {u"edit"_s, ChatIcon::edit}, {u"paste"_s, ChatIcon::paste},   {u"delete"_s, ChatIcon::remove},
    };
    popupMessageMenu(
        this, menuItems(message),
        u"QMenu{background:%1;border:1px solid %2;border-radius:8px;padding:4px;}"
        "QMenu::item{padding:6px 14px 6px 8px;color:%3;border-radius:4px;}"
        "QMenu::item:selected{background:%4;}"_s.arg(Theme::css(Theme::kSurface), Theme::css(Theme::kAccent),
                                                     Theme::css(Theme::kText),
                                                     Theme::css(Theme::kSurfaceHover)),
        [](const QString &value) {
            return chatIcon(icons.value(value), value == u"delete" ? Theme::kAccent : Theme::kTextSecondary,
                            18);
        },
        [self = QPointer(this), message](const QString &value) {
            // The menu may outlive the pane. The message was copied into the lambda, so the choice
            // concerns the one clicked even after a reload.
            if (self)
                self->menuChoice(message, value);
        },
        globalPos);
}

// Both arguments are taken by value: a coroutine goes on after its caller has returned, and
// references would then point at objects already gone.
QCoro::Task<> ChatPane::menuChoice(MsgrMessage message, QString value)
{
    // A local of the coroutine, so its life ends on whichever co_return is taken.
    const EndSignal ends(this, &ChatPane::settled);
    if (value == u"copy") {
        copyMessageText(this, message.text);
    } else if (value == u"select") {
        m_selection.start(message.id);
        showContent();
        refreshComposer();
    } else if (value == u"reply") {
        m_intent.answer(message);
        refreshComposer();
        // The answer is typed at once, as an edit is: the menu would hand the focus back to where it was.
        m_input->setFocus(Qt::OtherFocusReason);
    } else if (value == u"edit") {
        startEdit(message);
    } else if (value == u"paste") {
        const QString text = QGuiApplication::clipboard()->text();
        // Checked before inserting, so an empty clipboard, or one holding something other than
        // text, is answered with a message instead of silence.
        if (text.isEmpty()) {
            QToast::err(this, u"Буфер обмена пуст"_s);
            co_return;
        }
        insertEmoji(m_input, text);
    } else if (value == u"delete") {
        QPointer self(this);
        // One slip from «Вставить» must not take a message away from everyone.
        const bool confirmed = co_await confirmMessageDeletion(this);
        if (!self || !confirmed)
            co_return;
        // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
        const Api::ActionKey key{u"msgr.delete"_s, QString::number(message.id)};
        std::optional<Api::Flight> flight = co_await takeFlight(this, key);
        if (!self)
            co_return;
        // Without a flight the deletion is not sent. The user is told so when the same key is
        // already under way; otherwise it ends without words.
        if (!flight) {
            if (Api::Flights::instance().underWay(key))
                QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
            co_return;
        }
        const Api::Result<> deleted = co_await ApiClient::deleteMessengerMessage(*flight, message.id, email);
        if (!self)
            co_return;
        // The look asks whether the message is gone from the chat. settleAction() gets it together
        // with the first result, so ran can succeed even where deleted holds an error.
        const Api::DoneLook look = ApiClient::msgrMessageGone(chatId, email, message.id);
        const Api::Result<> ran = co_await settleAction(this, *flight, deleted, look);
        if (!self)
            co_return;
        if (!ran) {
            if (saysSomething(ran))
                QToast::err(this, ran.error().words);
            co_return;
        }
        // Reached with an error in deleted but success in ran: the message was removed after all,
        // and the user is told so.
        if (!deleted)
            QToast::ok(this, QString::fromUtf8(Api::kActionDone));
        // The chat is read again first, so the message has left this pane before the owner is
        // told. The pane may be closed during that wait, hence the second test of self.
        co_await load();
        if (self && onChanged)
            onChanged();
    }
}

void ChatPane::toggleSelected(qint64 id)
{
    m_selection.toggle(id);
    // The marks are part of the row keys, so this gives rows whose mark changed new widgets and
    // keeps the others.
    showContent();
    refreshComposer();
}

QString ChatPane::selectionLines(const QList<MsgrMessage> &messages, const QSet<qint64> &ids)
{
    QStringList lines;
    // Walks the messages and not the ids, so the lines come in the order of the chat, whatever
    // order they were marked in.
    for (const MsgrMessage &m : messages) {
        if (!ids.contains(m.id))
            continue;
        const QString author = m.authorName.isEmpty() ? m.authorEmail : m.authorName;
        // The first match wins: a file with a text gives just the text, and a voice note is tested
        // before a file because it has a fileId too. A message with none of these adds no line.
        if (!m.text.isEmpty())
            lines.append(author + u": "_s + m.text);
        else if (m.voiceMs > 0)
            lines.append(author + u": [голосовое "_s + voiceTimeText(m.voiceMs) + u"]"_s);
        else if (m.fileId > 0 && !m.fileName.isEmpty())
            lines.append(author + u": [файл] "_s + m.fileName);
    }
    QString text = lines.join(u'\n');
    // Trims the end alone; spaces at the start belong to the first line and stay.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

void ChatPane::copySelected()
{
    if (!m_content || m_selection.ids().isEmpty())
        return;
    // The number passed counts the marked messages. It can be higher than the number of lines,
    // since a message with nothing to copy gives none.
    m_selection.copy(this, selectionLines(m_content->messages, m_selection.ids()), m_selection.ids().size());
    showContent();
    refreshComposer();
}

void ChatPane::cancelSelection()
{
    m_selection.end();
    showContent();
    refreshComposer();
}

QString ChatPane::selectionText() const
{
    return u"Отмечено: %1"_s.arg(m_selection.ids().size());
}

QWidget *ChatPane::selectionBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 6, 16, 6);
    m_selectionCount = new QLabel(bar);
    m_selectionCount->setFont(Theme::bodyFont(13, QFont::DemiBold));
    row->addWidget(m_selectionCount, 1);
    m_copyButton = accentTextButton(u"Копировать"_s, bar);
    m_copyButton->setObjectName(u"copySelected"_s);
    connect(m_copyButton, &QPushButton::clicked, this, &ChatPane::copySelected);
    row->addWidget(m_copyButton);
    auto *cancel = new QPushButton(u"Отмена"_s, bar);
    cancel->setObjectName(u"cancelSelection"_s);
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, &ChatPane::cancelSelection);
    row->addWidget(cancel);
    return bar;
}

QCoro::Task<> ChatPane::openGroupInfo()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer self(this);
    auto *screen = new GroupInfoScreen(chatId, email);
    // The pane waits here until the group screen returns a result. "deleted" only informs the
    // owner, as there is no chat left to read. "changed" reloads the chat and the avatar version
    // first, so the owner is told last. Any other result changes nothing.
    const QVariant result = co_await navigator->pushForResult(screen);
    if (!self)
        co_return;
    if (result.toString() == u"deleted") {
        if (onChanged)
            onChanged();
    } else if (result.toString() == u"changed") {
        co_await load();
        if (!self)
            co_return;
        co_await refreshGroupAvatarVer();
        if (self && onChanged)
            onChanged();
    }
}

QCoro::Task<> ChatPane::refreshGroupAvatarVer()
{
    QPointer self(this);
    const Api::Result<GroupInfo> read = co_await ApiClient::fetchGroupInfo(chatId, email);
    if (!self || !read)
        co_return;
    // load() does not touch this version, so a new group picture needs this read of its own. The
    // version is part of the avatar's address; if the read fails, the old one stays in use.
    m_groupAvatarVer = read->avatarVer;
    refreshHeader();
}

void ChatPane::setDragOver(bool over)
{
    // Repeated reports of the same state would otherwise restyle the area and hand over all row
    // keys again.
    if (over == m_dragOver)
        return;
    m_dragOver = over;
    showContent();
}

bool ChatPane::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the header is consumed in a chat between two people as well, where it opens
    // nothing. Other events go on to QWidget.
    if (watched == m_headerBox && event->type() == QEvent::MouseButtonRelease) {
        if (m_content && m_content->kind == u"group")
            openGroupInfo();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

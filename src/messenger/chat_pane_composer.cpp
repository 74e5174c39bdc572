/*
 * Builds the composer under a conversation and carries what is entered there to the server: texts,
 * edits, files and voice notes. The handlers change the shared state (the edit or reply in
 * m_intent, the files in m_pending, the recording flag and time), and refreshComposer() redraws
 * the bars, chips and input row from it. A send takes a flight under an action key, makes the
 * request, lets an unclear outcome be settled by reading the chat, and only then clears or
 * restores what was entered. The pane may be closed during any such wait, so a QPointer to it is
 * tested before its members are touched again. composer() has to run first, since it creates the
 * widgets the rest works on.
 */
#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"
#include "core/ui/cell_text.h"
#include "core/ui/divider_line.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "core/ui/upload_figure_line.h"
#include "messenger/chat_attachments.h"
#include "messenger/chat_icons.h"
#include "messenger/chat_pane.h"
#include "messenger/voice_recorder.h"
#include "messenger/voice_recording_strip.h"
#include "shared/chat/chat_input.h"
#include "shared/chat/clipboard_paste.h"
#include "shared/chat/composer_bars.h"
#include "shared/chat/composer_row.h"
#include "shared/chat/file_drop.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Files and voice notes share this action name, and ofThisChat() recognises both by it. A send
// under another name would not make the composer busy.
constexpr auto kSendFile = "msgr.send-file";
constexpr auto kEdit = "chat.edit";

// The record holds the message id alone, with no chat id, which is why ofThisChat() has to look
// the message up in the loaded chat.
QString editRecord(qint64 id)
{
    return u"chat message %1"_s.arg(id);
}

constexpr int kInputMaxLines = 5;
constexpr int kChipNameWidth = 240;
constexpr int kEmojiIcon = 20;

// The figure is written out in the text while the checks compare with kMsgrFileLimit, so the two
// have to change together.
QString tooLargeText(const QString &name)
{
    return u"Файл «"_s + name + u"» больше 25 МБ — не поместится"_s;
}

ComposerRow::Button iconButton(const QString &name, ChatIcon icon, const QString &tip,
                               std::optional<QIcon> busyIcon = std::nullopt)
{
    return {.name = name,
            .icon = chatIcon(icon, Theme::kTextSecondary, 22),
            .tip = tip,
            .iconPx = 22,
            .fixed = {40, 40},
            .busyIcon = std::move(busyIcon)};
}

} // namespace

// A file or voice note is told apart by its chat, name and size.
QString ChatPane::fileRecord(const QString &name, qint64 size) const
{
    // Chat 7 with "a.png" of 2048 bytes gives "7|a.png|2048". The chat id must stay in front,
    // because ofThisChat() matches on the beginning of the record.
    return u"%1|%2|%3"_s.arg(chatId).arg(name).arg(size);
}

bool ChatPane::ofThisChat(const Api::ActionKey &key) const
{
    // The bar after the id matters: without it chat 7 would also claim "70|a.png|2048", a record
    // of chat 70.
    if (key.action == QLatin1String(kSendFile))
        return key.record.startsWith(u"%1|"_s.arg(chatId));
    // An edit counts only if its message is among those loaded here. Before the chat has been read
    // no edit can be matched, so the answer is no.
    if (key.action != QLatin1String(kEdit) || !m_content)
        return false;
    return std::any_of(m_content->messages.cbegin(), m_content->messages.cend(),
                       [&key](const MsgrMessage &message) { return key.record == editRecord(message.id); });
}

// The answer comes from the flights shared by the whole program, not from a flag of this pane. A
// plain text goes out under "msgr.send" and is not counted, so further texts can be written and
// sent while one is on its way.
bool ChatPane::sending() const
{
    return Api::Flights::instance().anyUnderWay(
        [this](const Api::ActionKey &key) { return ofThisChat(key); });
}

// Creates the bars, the upload line, the input row and the recording strip. refreshComposer() uses
// these and the selection bar as well, which is not made here, so both must exist before its first
// call.
QWidget *ChatPane::composer()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_banners = new ComposerBars(QMargins(12, 6, 12, 0), box);
    layout->addWidget(m_banners);
    m_figure = new UploadFigureLine(box);
    m_figure->setContentsMargins(12, 4, 12, 0);
    layout->addWidget(m_figure);
    layout->addWidget(dividerLine(Theme::kBorder, box));

    m_bottom = new QStackedWidget(box);
    const QIcon dimAttach = chatIcon(ChatIcon::attach, Theme::kBorder, 22);
    m_row = new ComposerRow(
        {.margins = {10, 8, 10, 8},
         .attach = iconButton(u"attach"_s, ChatIcon::attach, u"Прикрепить файл"_s, dimAttach),
         .input = {.maxLines = kInputMaxLines, .hint = ChatInput::Hint::shownWhole, .roomBelow = 2},
         .inputName = u"composerInput"_s,
         .font = Theme::bodyFont(14),
         .inputStyle =
             u"QPlainTextEdit{background:%1;border:1px solid %2;border-radius:10px;padding:4px 32px 4px 4px;}"_s
                 .arg(Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)),
         .emojiPx = kEmojiIcon,
         .emojiIcon = chatIcon(ChatIcon::smiley, Theme::kTextSecondary, kEmojiIcon),
         .emojiInset = {6, 4},
         .mic = iconButton(u"mic"_s, ChatIcon::mic, u"Записать голосовое"_s,
                           chatIcon(ChatIcon::mic, Theme::kBorder, 22)),
         .send =
             [] {
                 // The lambda is called on the spot: it takes the common button and changes its
                 // icon and background, which a designated initializer could not do in one
                 // expression.
                 ComposerRow::Button send = iconButton(u"send"_s, ChatIcon::send, u"Отправить"_s);
                 send.icon = chatIcon(ChatIcon::send, Theme::kText, 22);
                 send.style =
                     u"QToolButton{background:%1;border-radius:20px;}"_s.arg(Theme::css(Theme::kAccent));
                 return send;
             }()},
        m_bottom);
    m_input = m_row->field();
    connect(m_row, &ComposerRow::attachRequested, this, &ChatPane::attachFile);
    connect(m_row, &ComposerRow::micRequested, this, &ChatPane::startVoice);
    connect(m_row, &ComposerRow::pasteRequested, this, &ChatPane::pasteFromClipboard);
    // Both conditions are tested here because send() repeats neither: nothing goes out while a
    // file, voice note or edit is on its way, or before the chat has been read.
    connect(m_row, &ComposerRow::sendRequested, this, [this] {
        if (!sending() && m_content)
            send();
    });
    m_bottom->addWidget(m_row);
    m_strip = new VoiceRecordingStrip(
        0, [this] { cancelVoice(); }, [this] { sendVoice(); }, m_bottom);
    m_bottom->addWidget(m_strip);
    // With the Maximum policy the stack may not grow past its size hint, so spare height in the
    // pane does not stretch the input row.
    m_bottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(m_bottom);
    return box;
}

QString ChatPane::inputHint() const
{
    return m_input->placeholderText();
}

// Has to be called after a change to the selection, the edit or reply, the pending files or the
// recording, and also when a flight starts or ends, since nothing here watches them. The bars and
// chips are built anew each time.
void ChatPane::refreshComposer()
{
    m_selectionBar->setVisible(m_selection.active());
    m_selectionCount->setText(selectionText());
    m_copyButton->setEnabled(!m_selection.ids().isEmpty());

    const ComposerBarLook look{.titleFont = Theme::bodyFont(12, QFont::Bold),
                               .titleColor = Theme::mix(Theme::kAccent, Theme::kText, 0.45),
                               .lineFont = Theme::bodyFont(12),
                               .lineColor = Theme::kTextSecondary,
                               .lineWidth = 600,
                               .closeIcon = chatIcon(ChatIcon::clear, Theme::kTextSecondary, 22),
                               .closeSide = 28};
    QList<QWidget *> bars;
    if (const auto &editing = m_intent.editing())
        bars << composerBar(look, u"editBar"_s, chatPixmap(ChatIcon::edit, Theme::kAccent, 18),
                            u"Изменение сообщения"_s, editing->text, u"Закрыть"_s, [this] { cancelEdit(); });
    if (const auto &reply = m_intent.reply()) {
        const QString author = reply->authorName.isEmpty() ? reply->authorEmail : reply->authorName;
        // A voice note without text would leave the bar's line empty, so it gets a label. If it
        // has text, the text is shown.
        const QString text =
            reply->text.isEmpty() && reply->voiceMs > 0 ? u"🎤 Голосовое сообщение"_s : reply->text;
        bars << composerBar(look, u"replyBar"_s, QPixmap(), author, text, u"Закрыть"_s,
                            [this] { clearReply(); });
    }
    if (!m_pending.isEmpty()) {
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < m_pending.size(); ++i)
            flow->addWidget(pendingChip(i));
        bars << chips;
    }
    m_banners->setBars(bars);
    // With files pending, the typed text is no message of its own: send() passes it to
    // sendPending() as the caption, and the hint says so.
    m_row->setHint(m_pending.isEmpty()
                       ? u"Написать сообщение…   (Enter — отправить, Shift+Enter — новая строка)"_s
                       : u"Подпись к файлу…   (Enter — отправить)"_s);
    m_row->setBusy(sending());
    // The two widgets have different pointer types, so one is cast to give the conditional
    // expression a common type.
    m_bottom->setCurrentWidget(m_recording ? static_cast<QWidget *>(m_strip) : m_row);
    m_strip->setElapsedMs(m_recordMs);
}

// The index must be valid in m_pending, as at() does not tolerate one out of range.
QWidget *ChatPane::pendingChip(int index)
{
    const PendingFile &file = m_pending.at(index);
    auto *chip = new QWidget;
    chip->setObjectName(u"pendingChip"_s);
    chip->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the background and border on the chip itself; a bare rule
    // would also reach the labels and the button inside it.
    chip->setStyleSheet(u"#pendingChip{background:%1;border:1px solid %2;border-radius:8px;}"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(6);
    auto *icon = new QLabel(chip);
    icon->setPixmap(chatPixmap(ChatIcon::blankFile, Theme::kTextSecondary, 16));
    row->addWidget(icon);
    auto *name = plainLabel(QString(), chip);
    name->setFont(Theme::bodyFont(12));
    // The name is fitted using the label's own font metrics, so the font has to be set before this
    // line. The tooltip keeps the full name.
    name->setText(isolatedCellText(name->fontMetrics(), file.name, kChipNameWidth));
    name->setToolTip(plainToolTip(file.name));
    row->addWidget(name);
    auto *size = plainLabel(file.sizeText(), chip);
    size->setFont(Theme::bodyFont(11));
    setTextColor(size, Theme::kTextSecondary);
    row->addWidget(size);
    auto *remove = new QToolButton(chip);
    remove->setAutoRaise(true);
    remove->setIcon(chatIcon(ChatIcon::clear, Theme::kTextSecondary, 22));
    remove->setIconSize(QSize(14, 14));
    remove->setObjectName(u"removePending"_s);
    remove->setToolTip(u"Убрать"_s);
    remove->setFixedSize(24, 24);
    remove->setEnabled(!sending());
    // The index is fixed when the chip is made. Once m_pending changes, the chips must be rebuilt
    // through refreshComposer(), or a button would remove its neighbour's file.
    connect(remove, &QToolButton::clicked, this, [this, index] { removePending(index); });
    row->addWidget(remove);
    return chip;
}

// A pasted image joins m_pending through addPending(), so it meets the same size limit as a chosen
// file. The handler tests the pane itself, as it may be called after a wait.
QCoro::Task<> ChatPane::pasteFromClipboard()
{
    QPointer self(this);
    // Named, not a temporary inside the co_await: GCC 12 destroys such a temporary twice.
    PastedImageHandler onImage = [self](const QString &name, const QByteArray &png) {
        if (self)
            self->addPending(name, png);
    };
    co_await handleClipboardPaste(std::move(onImage));
}

void ChatPane::startEdit(const MsgrMessage &message)
{
    m_intent.startEdit(m_input, message);
    refreshComposer();
}

void ChatPane::cancelEdit()
{
    m_intent.cancelEdit(m_input);
    refreshComposer();
}

void ChatPane::clearReply()
{
    m_intent.dropReply();
    refreshComposer();
}

// The text is taken by value: a reference could dangle once the coroutine has been suspended. When
// editToSave() finds nothing to send, the composer is just redrawn.
QCoro::Task<> ChatPane::saveEdit(QString text)
{
    if (!m_intent.editing())
        co_return;
    if (!m_intent.editToSave(this, m_input, text)) {
        refreshComposer();
        co_return;
    }
    QPointer self(this);
    // Built outside the coroutine's awaited calls (GCC 12).
    const qint64 id = m_intent.editing()->id;
    // Holds copies of the id, address and text instead of the pane, so the request does not depend
    // on the pane still being there.
    const ActionSend send = [id, email = email, text](Api::Flight &flight) {
        return ApiClient::editMessengerMessage(flight, id, email, text);
    };
    const Api::DoneLook look = ApiClient::messengerMessageReads(chatId, email, id, text);
    const QString action = QString::fromLatin1(kEdit);
    const QStringList records{editRecord(id)};
    refreshComposer();
    const RecordsAction on{action, records};
    const Api::Result<> end = co_await runAction(this, on, send, look);
    if (!self)
        co_return;
    // The edit stays open after a failure, with editSaved() not called, so the person can try
    // again. A failure that has nothing to say is passed over without a toast.
    if (!end) {
        refreshComposer();
        if (saysSomething(end))
            QToast::err(this, end.error().words);
        co_return;
    }
    m_intent.editSaved(m_input);
    refreshComposer();
    // The silent reload is not awaited, so onChanged() does not wait for the read to finish.
    load(true);
    if (onChanged)
        onChanged();
}

// Below every id handed out before: two sends within one millisecond must not share an id, or a failure would
// take the other's message away.
qint64 ChatPane::nextProvisionalId()
{
    // With the clock at 1000 and nothing handed out, the id is min(-1000, -1) = -1000. A second
    // send in that millisecond gets min(-1000, -1001) = -1001, and if the clock then goes back to
    // 900, min(-900, -1002) = -1002. The ids are always negative and keep falling within one pane.
    m_lastProvisional = std::min(-QDateTime::currentMSecsSinceEpoch(), m_lastProvisional - 1);
    return m_lastProvisional;
}

// One button serves three cases, tested in this order: an open edit is saved, pending files go out
// with the text as caption, and otherwise the text is sent as a message.
QCoro::Task<> ChatPane::send()
{
    const EndSignal ends(this, &ChatPane::settled);
    const QString text = m_input->toPlainText().trimmed();
    if (m_intent.editing()) {
        co_await saveEdit(text);
        co_return;
    }
    // Read now, because clearReply() below empties the reply before the request is made.
    const qint64 replyId = m_intent.replyId();
    // Tested before the check for empty text, so files can go without a caption.
    if (!m_pending.isEmpty()) {
        co_await sendPending(text);
        co_return;
    }
    if (text.isEmpty())
        co_return;
    // The same text in the same chat is out once, whichever pane sends it.
    QPointer self(this);
    const Api::ActionKey key{u"msgr.send"_s, u"%1|%2"_s.arg(chatId).arg(text)};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing has been changed yet: the text is still in the input and the reply
    // is still chosen. Only the case of the same text already being out is explained to the
    // person.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    if (m_intent.reply())
        clearReply();
    MsgrMessage provisional;
    provisional.id = nextProvisionalId();
    provisional.authorEmail = email;
    provisional.text = text;
    provisional.createdAt = QDateTime::currentMSecsSinceEpoch();
    // Taken before the provisional message joins the list, so that it marks the state before this
    // send. It is later handed to the lookup that decides whether the message arrived.
    const qint64 newerThan = m_content ? OutgoingTexts::newest(m_content->messages) : 0;
    m_outgoing.add(provisional, newerThan);
    if (m_content) {
        m_content->messages.append(provisional);
        showContent();
        scrollToBottom();
    }
    m_input->clear();
    const Api::Result<> sent = co_await ApiClient::sendMsgrMessage(*flight, chatId, email, text, replyId);
    if (!self)
        co_return;
    // No answer: the server may have stored it all the same. Put back before the chat is read, it would be
    // sent twice; meanwhile it keeps showing as pending.
    const Api::DoneLook look = OutgoingTexts::look(chatId, email, provisional, newerThan);
    const Api::Result<> ran = co_await settleAction(this, *flight, sent, look);
    // A failure with nothing to say leaves the outcome open: the message stays in the list as
    // pending and the text is not put back.
    if (!self || (!ran && !saysSomething(ran)))
        co_return;
    m_outgoing.forget(provisional.id);
    if (ran) {
        showContent(); // no longer pending
        // Here the request itself failed, yet settling found the message stored. The person is
        // told it is done, and the chat is read again to show the stored message.
        if (!sent) {
            QToast::ok(this, QString::fromUtf8(Api::kActionDone));
            co_await load(true);
        }
        if (self && onChanged)
            onChanged();
        co_return;
    }
    if (m_content) {
        // Removal goes by id, not by position, since the list may have changed during the wait.
        m_content->messages.removeIf([id = provisional.id](const MsgrMessage &m) { return m.id == id; });
        showContent();
    }
    m_input->putBack(text);
    QToast::err(this, ran.error().words);
}

void ChatPane::addPending(const QString &name, const QByteArray &bytes)
{
    // A file of exactly kMsgrFileLimit bytes is still accepted.
    if (bytes.size() > kMsgrFileLimit) {
        QToast::err(this, tooLargeText(name));
        return;
    }
    m_pending.append({name, bytes});
    refreshComposer();
}

void ChatPane::removePending(int index)
{
    // Removal is ignored while something is out: sendPending() works on its own copy of the list,
    // so a file removed here would still be sent.
    if (sending() || index < 0 || index >= m_pending.size())
        return;
    m_pending.removeAt(index);
    refreshComposer();
}

void ChatPane::attachFile()
{
    if (sending())
        return;
    const QStringList paths = FileDialogs::current().openFiles(this, u"Прикрепить файлы"_s, QString());
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        // The limit is given to the read itself, so an oversized file is reported from the status.
        // One bad file does not stop those after it.
        const BoundedFile file = readFileWithin(path, kMsgrFileLimit);
        if (file.status == BoundedFile::Status::tooLarge)
            QToast::err(this, tooLargeText(name));
        else if (file.status != BoundedFile::Status::ok)
            QToast::err(this, u"Не удалось прочитать «"_s + name + u"»"_s);
        else
            addPending(name, file.bytes);
    }
    refreshComposer();
}

void ChatPane::dropFiles(const QStringList &paths)
{
    if (sending() || !m_content)
        return;
    for (const QString &path : paths) {
        const QString name = droppedFileName(path);
        // An empty result skips this file only; the ones after it are still read.
        if (const auto bytes = readDroppedFile(this, path, kMsgrFileLimit, tooLargeText(name)))
            addPending(name, *bytes);
    }
    refreshComposer();
}

// Sends the files one after another, each under its own flight. A file that fails with a message
// is noted and the next one is tried; its entry stays in m_pending.
QCoro::Task<> ChatPane::sendPending(QString caption)
{
    // Kept as typed, while the caption arrives trimmed, so that putBack() returns exactly what
    // stood in the input.
    const QString typed = m_input->toPlainText();
    m_input->clear();
    refreshComposer();
    QPointer self(this);
    // The loop needs its own copy because m_pending can grow during the waits and loses each file
    // that was sent. Copying a QList or QByteArray shares the data, so the file bytes are not
    // duplicated, and the pointer comparison below relies on that.
    const QList<PendingFile> batch = m_pending;
    const qint64 newerThan = m_content ? OutgoingTexts::newest(m_content->messages) : 0;
    QStringList failed;
    bool underWay = false;
    bool checked = false;
    for (const PendingFile &file : batch) {
        // A file is told apart by its chat, name and size: the same one is out once, whichever pane sends it.
        // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
        const Api::ActionKey key{QString::fromLatin1(kSendFile), fileRecord(file.name, file.bytes.size())};
        std::optional<Api::Flight> flight = co_await takeFlight(this, key);
        if (!self)
            co_return;
        if (!flight) {
            // One the person would not send again stays pending, unsaid.
            underWay = underWay || Api::Flights::instance().underWay(key);
            continue;
        }
        // The flight is held from here on, so sending() is now true and this redraw marks the row
        // busy and disables the remove buttons of the chips.
        refreshComposer();
        // The caption and the reply travel with the first file that goes through, and with no other.
        const qint64 replyId = caption.isEmpty() ? 0 : m_intent.replyId();
        const Api::Result<> answer =
            co_await ApiClient::sendMsgrFile(*flight, chatId, email, file.name, file.bytes, replyId, caption,
                                             0, m_figure->track(file.name, file.bytes.size()));
        if (!self)
            co_return;
        m_figure->finish();
        // Left pending while the server may hold it, the file would go twice: the chat is read first.
        MsgrMessage shown;
        // Describes the message to look for in the chat. It needs the caption this very file was
        // sent with, so it is filled in before the caption is cleared.
        shown.text = caption;
        shown.fileName = file.name;
        const Api::DoneLook look = OutgoingTexts::look(chatId, email, shown, newerThan);
        const Api::Result<> ran = co_await settleAction(this, *flight, answer, look);
        // A failure with nothing to say ends the whole batch, and the files not yet sent stay in
        // m_pending.
        if (!self || (!ran && !saysSomething(ran)))
            co_return;
        // Set when the request failed with anything but a refusal, so that its outcome had to be
        // looked up. A batch that ends well after that is confirmed with a toast.
        checked = checked || (!answer && !answer.error().refused());
        if (!ran) {
            failed.append(file.name);
            continue;
        }
        // An index from the copy may no longer fit m_pending, so the entry is found by name and by
        // the address of its shared bytes. The address tells apart two files of the same name,
        // even of the same size.
        const auto sent = std::find_if(m_pending.begin(), m_pending.end(), [&file](const PendingFile &p) {
            return p.name == file.name && p.bytes.constData() == file.bytes.constData();
        });
        if (sent != m_pending.end())
            m_pending.erase(sent);
        // Cleared only after a success. With the caption "hi" and files a, b and c, if a fails, b
        // still carries "hi" and c goes without one.
        caption.clear();
    }
    // With a file left behind the caption comes back with it, whether or not it went with another.
    if (!failed.isEmpty())
        m_input->putBack(typed);
    // One toast at most, by urgency: failed files first, then files already on their way, then the
    // confirmation of a looked-up outcome. A batch that simply went through says nothing.
    if (failed.size() == 1)
        QToast::err(this, u"Не отправлен: "_s + failed.first());
    else if (failed.size() > 1)
        QToast::err(this, u"Не отправлено файлов: %1"_s.arg(failed.size()));
    else if (underWay)
        QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
    else if (checked)
        QToast::ok(this, QString::fromUtf8(Api::kActionDone));
    refreshComposer();
    co_await load();
    if (self && onChanged)
        onChanged();
}

void ChatPane::startVoice()
{
    if (sending() || m_recording)
        return;
    if (m_intent.editing()) {
        QToast::err(this, u"Сначала закончите правку сообщения"_s);
        return;
    }
    QPointer self(this);
    // The recorder keeps both callbacks for later, so each tests that the pane still exists. The
    // first sends the note when the time limit is reached, the second reports progress. A
    // non-empty return value is the reason recording did not start, and m_recording is set only
    // once that is ruled out.
    const QString refusal = m_recorder->start(
        [self] {
            if (self)
                self->sendVoice();
        },
        [self] {
            if (!self)
                return;
            // The time is stored as well as shown, because refreshComposer() sets the strip from
            // m_recordMs and would otherwise put it back to an older value.
            self->m_recordMs = self->m_recorder->elapsedMs();
            self->m_strip->setElapsedMs(self->m_recordMs);
        });
    if (!refusal.isEmpty()) {
        QToast::err(this, refusal);
        return;
    }
    m_recording = true;
    m_recordMs = 0;
    refreshComposer();
}

// Nothing is sent, and a chosen reply stays in place for the next message.
void ChatPane::cancelVoice()
{
    m_recorder->cancel();
    m_recording = false;
    m_recordMs = 0;
    refreshComposer();
}

QCoro::Task<> ChatPane::sendVoice()
{
    const EndSignal ends(this, &ChatPane::settled);
    // The limit and the send button both land here; the first clears the flag before anything waits.
    if (!m_recording || sending())
        co_return;
    m_recording = false;
    const std::optional<VoiceTake> take = m_recorder->stop();
    refreshComposer();
    // A take of 999 ms is turned down, one of 1000 ms goes out. No take at all means the recording
    // itself failed, which gets its own message.
    if (!take || take->durationMs < 1000) {
        m_recordMs = 0;
        refreshComposer();
        QToast::err(this, !take ? u"Запись не получилась. Проверьте микрофон."_s
                                : u"Голосовое короче секунды — не отправлено"_s);
        co_return;
    }
    QPointer self(this);
    const qint64 replyId = m_intent.replyId();
    const QString name = voiceFileName();
    const qint64 newerThan = m_content ? OutgoingTexts::newest(m_content->messages) : 0;
    // Named by the moment it was recorded: a voice note is out once.
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{QString::fromLatin1(kSendFile), fileRecord(name, take->bytes.size())};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    if (!flight) {
        m_recordMs = 0;
        refreshComposer();
        if (Api::Flights::instance().underWay(key))
            QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    refreshComposer();
    const Api::Result<> sent = co_await ApiClient::sendMsgrFile(*flight, chatId, email, name, take->bytes,
                                                                replyId, QString(), take->durationMs);
    if (!self)
        co_return;
    // The file name alone identifies the note in the lookup, as it is sent without a caption.
    MsgrMessage voice;
    voice.fileName = name;
    const Api::DoneLook look = OutgoingTexts::look(chatId, email, voice, newerThan);
    const Api::Result<> ran = co_await settleAction(this, *flight, sent, look);
    if (!self || (!ran && !saysSomething(ran)))
        co_return;
    m_recordMs = 0;
    // The reply is given up only once the note has gone through; after a failure it stays chosen
    // for the next attempt.
    if (ran)
        m_intent.dropReply();
    refreshComposer();
    if (!ran) {
        QToast::err(this, u"Голосовое не отправлено: "_s + ran.error().words);
        co_return;
    }
    // The request failed but the note was found in the chat, so the person is told that it arrived
    // after all.
    if (!sent)
        QToast::ok(this, QString::fromUtf8(Api::kActionDone));
    co_await load();
    if (self && onChanged)
        onChanged();
}

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"
#include "core/ui/flow_layout.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/upload_figure_line.h"
#include "messenger/chat_attachments.h"
#include "messenger/chat_icons.h"
#include "messenger/chat_pane.h"
#include "messenger/chat_widgets.h"
#include "messenger/voice_recorder.h"
#include "messenger/voice_recording_strip.h"
#include "shared/chat/chat_input.h"
#include "shared/chat/clipboard_paste.h"
#include "shared/chat/edit_draft.h"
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

constexpr int kInputMaxLines = 5;
constexpr int kChipNameWidth = 240;
constexpr int kEmojiIcon = 20;

QString tooLargeText(const QString &name)
{
    return u"Файл «"_s + name + u"» больше 25 МБ — не поместится"_s;
}

QToolButton *iconButton(ChatIcon icon, const QColor &color, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(chatIcon(icon, color, 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setFixedSize(40, 40);
    return button;
}

void putCursorAtEnd(QPlainTextEdit *input)
{
    QTextCursor cursor = input->textCursor();
    cursor.movePosition(QTextCursor::End);
    input->setTextCursor(cursor);
}

} // namespace

QWidget *ChatPane::_composer()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_banners = new QWidget(box);
    m_bannerLayout = new QVBoxLayout(m_banners);
    m_bannerLayout->setContentsMargins(12, 6, 12, 0);
    m_bannerLayout->setSpacing(6);
    layout->addWidget(m_banners);
    m_figure = new UploadFigureLine(box);
    m_figure->setContentsMargins(12, 4, 12, 0);
    layout->addWidget(m_figure);
    layout->addWidget(hairline(box));

    m_bottom = new QStackedWidget(box);
    auto *bottom = new QWidget(m_bottom);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(6);
    m_attachButton = iconButton(ChatIcon::attach, Theme::kTextSecondary, u"Прикрепить файл"_s, bottom);
    connect(m_attachButton, &QToolButton::clicked, this, &ChatPane::_attachFile);
    row->addWidget(m_attachButton, 0, Qt::AlignBottom);

    m_input = new ChatInput({.maxLines = kInputMaxLines, .roomBelow = 2}, bottom);
    m_input->setObjectName(u"composerInput"_s);
    m_input->setFont(Theme::bodyFont(14));
    m_input->setTabChangesFocus(true);
    m_input->installEventFilter(this);
    m_input->setStyleSheet(
        u"QPlainTextEdit{background:%1;border:1px solid %2;border-radius:10px;padding:4px 32px 4px 4px;}"_s
            .arg(Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
    auto *emoji =
        new EmojiButton([this](const QString &picked) { _insertEmoji(picked); }, kEmojiIcon, m_input);
    emoji->setObjectName(u"emojiButton"_s);
    connect(m_input, &ChatInput::sendPressed, this, [this] {
        if (!m_sending)
            _send();
    });
    connect(m_input, &ChatInput::pastePressed, this, &ChatPane::pasteFromClipboard);
    row->addWidget(m_input, 1);

    m_micButton = iconButton(ChatIcon::mic, Theme::kTextSecondary, u"Записать голосовое"_s, bottom);
    connect(m_micButton, &QToolButton::clicked, this, &ChatPane::_startVoice);
    row->addWidget(m_micButton, 0, Qt::AlignBottom);

    m_sendButton = iconButton(ChatIcon::send, Theme::kText, u"Отправить"_s, bottom);
    m_sendButton->setStyleSheet(
        u"QToolButton{background:%1;border-radius:20px;}"_s.arg(Theme::css(Theme::kAccent)));
    connect(m_sendButton, &QToolButton::clicked, this, [this] {
        if (!m_sending)
            _send();
    });
    row->addWidget(m_sendButton, 0, Qt::AlignBottom);
    m_bottom->addWidget(bottom);
    m_strip = new VoiceRecordingStrip(
        0, [this] { _cancelVoice(); }, [this] { _sendVoice(); }, m_bottom);
    m_bottom->addWidget(m_strip);
    m_bottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(m_bottom);
    placeEmoji();
    return box;
}

// The emoji button keeps to the field's lower right corner as the field grows.
void ChatPane::placeEmoji()
{
    if (auto *emoji = m_input->findChild<EmojiButton *>())
        emoji->move(m_input->width() - emoji->sizeHint().width() - 6,
                    m_input->height() - emoji->sizeHint().height() - 4);
}

QString ChatPane::inputHint() const
{
    return m_input->placeholderText();
}

void ChatPane::refreshComposer()
{
    m_selectionBar->setVisible(m_selection.active());
    m_selectionCount->setText(selectionText());
    m_copyButton->setEnabled(!m_selection.ids().isEmpty());

    while (QLayoutItem *item = m_bannerLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto banner = [this](ChatIcon icon, const QString &title, const QString &text, auto onClose) {
        auto *box = new QWidget(m_banners);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        if (icon != ChatIcon::back) {
            auto *sign = new QLabel(box);
            sign->setPixmap(chatPixmap(icon, Theme::kAccent, 18));
            row->addWidget(sign);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *head = plainLabel(title, box);
        head->setFont(Theme::bodyFont(12, QFont::Bold));
        head->setStyleSheet(u"color:%1;"_s.arg(Theme::css(Theme::mix(Theme::kAccent, Theme::kText, 0.45))));
        texts->addWidget(head);
        auto *body = plainLabel(QString(), box);
        body->setFont(Theme::bodyFont(12));
        body->setStyleSheet(u"color:%1;"_s.arg(Theme::css(Theme::kTextSecondary)));
        body->setText(
            body->fontMetrics().elidedText(QString(text).replace(u'\n', u' '), Qt::ElideRight, 600));
        texts->addWidget(body);
        row->addLayout(texts, 1);
        auto *close = iconButton(ChatIcon::clear, Theme::kTextSecondary, u"Закрыть"_s, box);
        close->setFixedSize(28, 28);
        connect(close, &QToolButton::clicked, this, onClose);
        row->addWidget(close);
        m_bannerLayout->addWidget(box);
    };
    if (m_editing)
        banner(ChatIcon::edit, u"Изменение сообщения"_s, m_editing->text, [this] { _cancelEdit(); });
    if (m_reply) {
        const QString author = m_reply->authorName.isEmpty() ? m_reply->authorEmail : m_reply->authorName;
        const QString text =
            m_reply->text.isEmpty() && m_reply->voiceMs > 0 ? u"🎤 Голосовое сообщение"_s : m_reply->text;
        banner(ChatIcon::back, author, text, [this] { _clearReply(); });
    }
    if (!m_pending.isEmpty()) {
        auto *chips = new QWidget(m_banners);
        auto *flow = new FlowLayout(chips, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < m_pending.size(); ++i)
            flow->addWidget(_pendingChip(i));
        m_bannerLayout->addWidget(chips);
    }
    m_banners->setVisible(m_bannerLayout->count() > 0);
    m_input->setPlaceholderText(
        m_pending.isEmpty() ? u"Написать сообщение…   (Enter — отправить, Shift+Enter — новая строка)"_s
                            : u"Подпись к файлу…   (Enter — отправить)"_s);
    const QColor dim = m_sending ? Theme::kBorder : Theme::kTextSecondary;
    m_attachButton->setIcon(chatIcon(ChatIcon::attach, dim, 22));
    m_micButton->setIcon(chatIcon(ChatIcon::mic, dim, 22));
    m_bottom->setCurrentWidget(m_recording ? static_cast<QWidget *>(m_strip) : m_bottom->widget(0));
    m_strip->setElapsedMs(m_recordMs);
}

QWidget *ChatPane::_pendingChip(int index)
{
    const PendingFile &file = m_pending.at(index);
    auto *chip = new QWidget;
    chip->setObjectName(u"pendingChip"_s);
    chip->setAttribute(Qt::WA_StyledBackground);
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
    name->setText(name->fontMetrics().elidedText(file.name, Qt::ElideRight, kChipNameWidth));
    name->setToolTip(plainToolTip(file.name));
    row->addWidget(name);
    auto *size = plainLabel(file.sizeText(), chip);
    size->setFont(Theme::bodyFont(11));
    size->setStyleSheet(u"color:%1;"_s.arg(Theme::css(Theme::kTextSecondary)));
    row->addWidget(size);
    auto *remove = iconButton(ChatIcon::clear, Theme::kTextSecondary, u"Убрать"_s, chip);
    remove->setFixedSize(24, 24);
    remove->setIconSize(QSize(14, 14));
    remove->setEnabled(!m_sending);
    connect(remove, &QToolButton::clicked, this, [this, index] { _removePending(index); });
    row->addWidget(remove);
    return chip;
}

QCoro::Task<> ChatPane::pasteFromClipboard()
{
    QPointer self(this);
    // Named, not a temporary inside the co_await: GCC 12 destroys such a temporary twice.
    PastedImageHandler onImage = [self](const QString &name, const QByteArray &png) {
        if (self)
            self->_addPending(name, png);
    };
    co_await handleClipboardPaste(std::move(onImage));
}

void ChatPane::_startEdit(const MsgrMessage &message)
{
    m_editing = message;
    m_reply.reset();
    m_draft.begin(m_input, message.text);
    m_input->setFocus();
    refreshComposer();
}

void ChatPane::_cancelEdit()
{
    m_editing.reset();
    m_draft.cancel(m_input);
    refreshComposer();
}

void ChatPane::_clearReply()
{
    m_reply.reset();
    refreshComposer();
}

QCoro::Task<> ChatPane::_saveEdit(QString text)
{
    if (!m_editing)
        co_return;
    switch (EditDraft::step(text, m_editing->text)) {
    case EditDraft::Step::refuseEmpty:
        QToast::err(this, EditDraft::emptyRefusal());
        co_return;
    case EditDraft::Step::unchanged:
        _cancelEdit();
        co_return;
    case EditDraft::Step::save:
        break;
    }
    m_sending = true;
    refreshComposer();
    QPointer self(this);
    const qint64 id = m_editing->id;
    const QString refusal = co_await ApiClient::editMessengerMessage(id, email, text);
    if (!self)
        co_return;
    m_sending = false;
    if (!refusal.isEmpty()) {
        refreshComposer();
        QToast::err(this, refusal);
        co_return;
    }
    m_editing.reset();
    m_draft.saved();
    m_input->clear();
    refreshComposer();
    _load(true);
    if (onChanged)
        onChanged();
}

// Below every id handed out before: two sends within one millisecond must not share an id, or a failure would
// take the other's message away.
qint64 ChatPane::nextProvisionalId()
{
    m_lastProvisional = std::min(-QDateTime::currentMSecsSinceEpoch(), m_lastProvisional - 1);
    return m_lastProvisional;
}

QCoro::Task<> ChatPane::_send()
{
    const QString text = m_input->toPlainText().trimmed();
    if (m_editing) {
        co_await _saveEdit(text);
        co_return;
    }
    const qint64 replyId = m_reply ? m_reply->id : 0;
    if (!m_pending.isEmpty()) {
        co_await _sendPending(text);
        co_return;
    }
    if (text.isEmpty())
        co_return;
    if (m_reply)
        _clearReply();
    MsgrMessage provisional;
    provisional.id = nextProvisionalId();
    provisional.authorEmail = email;
    provisional.text = text;
    provisional.createdAt = QDateTime::currentMSecsSinceEpoch();
    if (m_content) {
        m_content->messages.append(provisional);
        showContent();
        _scrollToBottom();
    }
    m_input->clear();
    QPointer self(this);
    const bool sent = co_await ApiClient::sendMsgrMessage(chatId, email, text, replyId);
    if (!self)
        co_return;
    if (sent) {
        if (onChanged)
            onChanged();
        co_return;
    }
    if (m_content) {
        m_content->messages.removeIf([id = provisional.id](const MsgrMessage &m) { return m.id == id; });
        showContent();
    }
    m_input->setPlainText(text);
    putCursorAtEnd(m_input);
    QToast::err(this, u"Сообщение не отправлено"_s);
}

void ChatPane::_insertEmoji(const QString &emoji)
{
    insertEmoji(m_input, emoji);
}

void ChatPane::_addPending(const QString &name, const QByteArray &bytes)
{
    if (bytes.size() > kMsgrFileLimit) {
        QToast::err(this, tooLargeText(name));
        return;
    }
    m_pending.append({name, bytes});
    refreshComposer();
}

void ChatPane::_removePending(int index)
{
    if (m_sending || index < 0 || index >= m_pending.size())
        return;
    m_pending.removeAt(index);
    refreshComposer();
}

void ChatPane::_attachFile()
{
    if (m_sending)
        return;
    const QStringList paths = FileDialogs::current().openFiles(this, u"Прикрепить файлы"_s, QString());
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        const BoundedFile file = readFileWithin(path, kMsgrFileLimit);
        if (file.status == BoundedFile::Status::tooLarge)
            QToast::err(this, tooLargeText(name));
        else if (file.status != BoundedFile::Status::ok)
            QToast::err(this, u"Не удалось прочитать «"_s + name + u"»"_s);
        else
            _addPending(name, file.bytes);
    }
    refreshComposer();
}

void ChatPane::_dropFiles(const QStringList &paths)
{
    if (m_sending)
        return;
    for (const QString &path : paths) {
        const QString name = droppedFileName(path);
        const BoundedFile file = readFileWithin(path, kMsgrFileLimit);
        switch (file.status) {
        case BoundedFile::Status::notAFile:
            QToast::err(this, u"Папки прикреплять нельзя — только файлы"_s);
            break;
        case BoundedFile::Status::unreadable:
            QToast::err(this, u"Не удалось прочитать файл"_s);
            break;
        case BoundedFile::Status::tooLarge:
            QToast::err(this, tooLargeText(name));
            break;
        case BoundedFile::Status::ok:
            _addPending(name, file.bytes);
            break;
        }
    }
    refreshComposer();
}

QCoro::Task<> ChatPane::_sendPending(QString caption)
{
    m_sending = true;
    refreshComposer();
    QPointer self(this);
    const QList<PendingFile> batch = m_pending;
    QStringList failed;
    for (const PendingFile &file : batch) {
        // The caption and the reply travel with the first file that goes through, and with no other.
        const qint64 replyId = !caption.isEmpty() && m_reply ? m_reply->id : 0;
        const QString refusal =
            co_await ApiClient::sendMsgrFile(chatId, email, file.name, file.bytes, replyId, caption, 0,
                                             m_figure->track(file.name, file.bytes.size()));
        if (!self)
            co_return;
        m_figure->finish();
        if (!refusal.isEmpty()) {
            failed.append(file.name);
            continue;
        }
        const auto sent = std::find_if(m_pending.begin(), m_pending.end(), [&file](const PendingFile &p) {
            return p.name == file.name && p.bytes.constData() == file.bytes.constData();
        });
        if (sent != m_pending.end())
            m_pending.erase(sent);
        caption.clear();
    }
    m_sending = false;
    if (failed.size() == 1)
        QToast::err(this, u"Не отправлен: "_s + failed.first());
    else if (failed.size() > 1)
        QToast::err(this, u"Не отправлено файлов: %1"_s.arg(failed.size()));
    else
        m_input->clear();
    refreshComposer();
    co_await _load();
    if (self && onChanged)
        onChanged();
}

void ChatPane::_startVoice()
{
    if (m_sending || m_recording)
        return;
    if (m_editing) {
        QToast::err(this, u"Сначала закончите правку сообщения"_s);
        return;
    }
    QPointer self(this);
    const QString refusal = m_recorder->start(
        [self] {
            if (self)
                self->_sendVoice();
        },
        [self] {
            if (!self)
                return;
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

void ChatPane::_cancelVoice()
{
    m_recorder->cancel();
    m_recording = false;
    m_recordMs = 0;
    refreshComposer();
}

QCoro::Task<> ChatPane::_sendVoice()
{
    // The limit and the send button both land here; the first clears the flag before anything waits.
    if (!m_recording || m_sending)
        co_return;
    m_recording = false;
    m_sending = true;
    const std::optional<VoiceTake> take = m_recorder->stop();
    refreshComposer();
    if (!take || take->durationMs < 1000) {
        m_sending = false;
        m_recordMs = 0;
        refreshComposer();
        QToast::err(this, !take ? u"Запись не получилась. Проверьте микрофон."_s
                                : u"Голосовое короче секунды — не отправлено"_s);
        co_return;
    }
    QPointer self(this);
    const qint64 replyId = m_reply ? m_reply->id : 0;
    const QString name = voiceFileName();
    const QString refusal = co_await ApiClient::sendMsgrFile(chatId, email, name, take->bytes, replyId,
                                                             QString(), take->durationMs);
    if (!self)
        co_return;
    m_sending = false;
    m_recordMs = 0;
    if (refusal.isEmpty())
        m_reply.reset();
    refreshComposer();
    if (!refusal.isEmpty()) {
        QToast::err(this, u"Голосовое не отправлено: "_s + refusal);
        co_return;
    }
    co_await _load();
    if (self && onChanged)
        onChanged();
}

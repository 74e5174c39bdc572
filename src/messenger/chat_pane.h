#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "messenger/msgr_api.h"
#include "messenger/outgoing_texts.h"
#include "shared/chat/chat_input.h"
#include "shared/chat/composer_intent.h"
#include "shared/chat/end_signal.h"
#include "shared/chat/message_menu.h"
#include "shared/chat/message_selection.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class MessageBubble;
class ComposerBars;
class ComposerRow;
class UploadFigureLine;
class VoiceRecorder;
class VoiceRecordingStrip;
class MessageListView;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class LoadStatePage;
class QStackedWidget;

// An attachment chosen but not sent yet.
struct PendingFile
{
    QString name;
    QByteArray bytes;

    // "1.5 МБ", "12 КБ", "512 Б".
    QString sizeText() const;
};

// One open conversation: its header, its messages and the composer below them. The messenger makes a new pane
// for every chat, so every answer, send and batch belongs to the chat it started in and is dropped once that
// pane is gone.
class ChatPane : public QWidget
{
    Q_OBJECT

public:
    ChatPane(qint64 chatId, const QString &email, std::function<void()> onChanged, bool canDeleteMessages,
             qint64 avatarVer, QWidget *parent = nullptr);
    ~ChatPane() override;

    const qint64 chatId;
    const QString email;
    const std::function<void()> onChanged;
    const bool canDeleteMessages;
    const qint64 avatarVer;

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    // Every load that has finished, applied or not (tests wait on it).
    void loaded();
    // A send, an edit, a voice note or a message menu choice has run its course, done or refused.
    void settled();
    // The chat's messages have been read and stand on screen: once per pane, never for a read that failed.
    void messagesShown();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The text standing in place of the messages ("" while the list or the spinner shows).
    QString areaText() const;
    QString headerTitle() const;
    QString headerSubtitle() const;
    QString selectionText() const;
    QString inputHint() const;

    // "14.03 09:05"; "" below 1.
    static QString timeText(qint64 ms);
    // "5 участников · нажмите, чтобы открыть".
    static QString groupSubtitle(qint64 members);
    // The selected messages as the clipboard gets them, one line each.
    static QString selectionLines(const QList<MsgrMessage> &messages, const QSet<qint64> &ids);

    QCoro::Task<> load(bool silent = false);
    // "Повторить" after a failed read: the spinner again and a fresh read.
    void loadAgain();
    void scrollToBottom();
    QCoro::Task<> jumpTo(qint64 id);
    QList<ChatMenuEntry> menuItems(const MsgrMessage &message) const;
    void openMenu(const MsgrMessage &message, const QPoint &globalPos);
    QCoro::Task<> menuChoice(MsgrMessage message, QString value);
    void toggleSelected(qint64 id);
    void copySelected();
    void cancelSelection();
    QCoro::Task<> openGroupInfo();

    // The composer.
    void startEdit(const MsgrMessage &message);
    QCoro::Task<> saveEdit(QString text);
    void cancelEdit();
    void clearReply();
    QCoro::Task<> send();
    void addPending(const QString &name, const QByteArray &bytes);
    void removePending(int index);
    void attachFile();
    void dropFiles(const QStringList &paths);
    QCoro::Task<> sendPending(QString caption);
    void startVoice();
    void cancelVoice();
    QCoro::Task<> sendVoice();

    QWidget *header();
    QWidget *bubble(int index);
    QWidget *quoteBlock(const MsgrMessage &message);
    QWidget *selectionBar();
    QWidget *composer();
    QWidget *pendingChip(int index);
    QString rowKey(int index, bool separator) const;
    void showContent();
    // Hands the list one key per message of the content shown, none without messages.
    void showRows();
    // The messages themselves are in front (not a state of the load, nor the drop note).
    bool listShown() const;
    void refreshComposer();
    QString fileRecord(const QString &name, qint64 size) const;
    bool ofThisChat(const Api::ActionKey &key) const;
    // A file, voice note or edit of this chat out, from this pane or one closed since.
    bool sending() const;
    void refreshHeader();
    void setDragOver(bool over);
    void setHighlight(qint64 id);
    void scrollStep(int step, int previousEnd);
    QCoro::Task<> refreshGroupAvatarVer();
    QCoro::Task<> pasteFromClipboard();
    qint64 nextProvisionalId();

    std::optional<ChatContent> m_content;
    ReadStatus m_read; // of the chat, which m_content holds: a failed reload keeps it shown
    bool m_started = false;
    MessageSelection m_selection{MessageSelection::Emptied::ends};
    ComposerIntent<MsgrMessage> m_intent;
    OutgoingTexts m_outgoing;
    QList<PendingFile> m_pending;
    QHash<qint64, QPointer<MessageBubble>> m_bubbles;
    qint64 m_highlight = 0;
    bool m_dragOver = false;
    qint64 m_groupAvatarVer = 0;
    qint64 m_lastProvisional = 0;
    LoadGeneration m_loads;
    std::unique_ptr<VoiceRecorder> m_recorder;
    bool m_recording = false;
    qint64 m_recordMs = 0;

    QWidget *m_headerBox = nullptr;
    QWidget *m_area = nullptr;
    QStackedWidget *m_stack = nullptr;
    LoadStatePage *m_page = nullptr;
    QLabel *m_areaNote = nullptr; // the failure or the empty hint
    QLabel *m_dropNote = nullptr;
    MessageListView *m_list = nullptr;
    QWidget *m_selectionBar = nullptr;
    QLabel *m_selectionCount = nullptr;
    QPushButton *m_copyButton = nullptr;
    ComposerBars *m_banners = nullptr;
    UploadFigureLine *m_figure = nullptr;
    ChatInput *m_input = nullptr;
    ComposerRow *m_row = nullptr;
    QStackedWidget *m_bottom = nullptr;
    VoiceRecordingStrip *m_strip = nullptr;
};
